#include "optimiser/solution_optimiser.h"

#include <utility>
#include <vector>

#include "base/clock.h"
#include "optimiser/player_walks.h"

namespace optimiser {

bool better(metric goal, const solution_numbers& a, const solution_numbers& b) {
  if (!a.valid) return false;
  if (!b.valid) return true;
  if (goal == metric::pushes) return a.pushes != b.pushes ? a.pushes < b.pushes : a.moves < b.moves;
  return a.moves != b.moves ? a.moves < b.moves : a.pushes < b.pushes;
}

solution_optimiser::solution_optimiser(level_copy level, metric goal) : level_(std::move(level)), goal_(goal) {}

bool solution_optimiser::start_from(std::string_view moves) {
  if (!solves(level_, moves)) return false;
  best_ = std::string(moves);
  best_numbers_ = count_solution(level_, best_);
  first_numbers_ = best_numbers_;
  return true;
}

bool solution_optimiser::offer(const std::string& moves) {
  const solution_numbers numbers = count_solution(level_, moves);
  if (!better(goal_, numbers, best_numbers_) || !solves(level_, moves)) return false;
  best_ = moves;
  best_numbers_ = numbers;
  return true;
}

void solution_optimiser::run(const optimiser_limits& limits) {
  settled_ = false;
  if (best_.empty() && !best_numbers_.valid) return;
  auto must_stop = [&] { return clock_ms() >= limits.deadline_ms || (limits.must_stop && limits.must_stop()); };
  while (!must_stop()) {
    ++passes_;
    bool found = false;
    // The player's walks between the pushes, each by a shortest way.
    std::vector<push_step> pushes;
    std::string walked;
    if (pushes_of(level_, best_, pushes) && walk_pushes(level_, pushes, walked)) found |= offer(walked);
    if (!found) {
      settled_ = true;
      return;
    }
  }
}

}  // namespace optimiser
