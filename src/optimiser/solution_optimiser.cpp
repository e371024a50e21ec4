#include "optimiser/solution_optimiser.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "optimiser/player_walks.h"
#include "optimiser/vicinity_search.h"

namespace optimiser {

namespace {

// The vicinities a pass searches, smallest first by the positions they would hold: one box
// moved anywhere, two boxes a cell or two, and so on up to four boxes anywhere.
std::vector<vicinity_shape> shape_schedule(const level_copy& level, size_t solution_pushes) {
  const double boxes = static_cast<double>(level.boxes.size());
  double live = 0;
  for (const uint8_t l : level.live) live += l;
  struct sized {
    vicinity_shape shape;
    double positions;
  };
  std::vector<sized> all;
  for (int32_t k = 1; k <= 4 && k <= static_cast<int32_t>(level.boxes.size()); ++k) {
    for (const int32_t reach : {1, 2, 3, 4, 6, 0}) {
      // Cells within `reach` steps on open floor: a diamond, at most every live cell.
      const double near = reach == 0 ? live : std::min(live, 2.0 * reach * (reach + 1));
      double choices = 1;
      for (int32_t j = 0; j < k; ++j) choices *= (boxes - j) / (j + 1) * near;
      all.push_back({{k, reach}, static_cast<double>(solution_pushes + 1) * choices});
    }
  }
  std::stable_sort(all.begin(), all.end(), [](const sized& a, const sized& b) { return a.positions < b.positions; });
  std::vector<vicinity_shape> schedule;
  for (const sized& s : all) schedule.push_back(s.shape);
  return schedule;
}

// True when every position of `small` lies in `large`'s vicinity too.
bool within(const vicinity_shape& small, const vicinity_shape& large) {
  return small.boxes <= large.boxes && (large.reach == 0 || (small.reach != 0 && small.reach <= large.reach));
}

}  // namespace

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
  if (!best_numbers_.valid) return;
  vicinity_search vicinity(level_, goal_);
  while (!limits.reached()) {
    ++passes_;
    bool found = false;
    std::vector<push_step> pushes;
    std::string moves;
    // The player's walks between the pushes, each by a shortest way.
    if (pushes_of(level_, best_, pushes) && walk_pushes(level_, pushes, moves)) found |= offer(moves);

    // Then ever larger vicinities, until one improves the solution (the next pass starts
    // again from the smallest, around the new one), one does not fit, or all are searched.
    std::vector<vicinity_shape> done;
    for (const vicinity_shape& shape : shape_schedule(level_, pushes.size())) {
      if (std::any_of(done.begin(), done.end(), [&](const vicinity_shape& d) { return within(shape, d); })) continue;
      if (limits.reached()) return;
      pushes_of(level_, best_, pushes);
      const vicinity_result result =
          vicinity.run(pushes, cost_of(goal_, best_numbers_.pushes, best_numbers_.moves), shape, limits);
      ++vicinity_searches_;
      if (result.improved && walk_pushes(level_, result.pushes, moves) && offer(moves)) {
        found = true;
        break;
      }
      if (result.cut || !result.complete) break;
      done.push_back(shape);
      // Four boxes anywhere holds every position of a level of four boxes or fewer.
      if (shape.reach == 0 && shape.boxes >= static_cast<int32_t>(level_.boxes.size())) break;
    }
    if (!found) {
      settled_ = !limits.reached();
      return;
    }
  }
}

}  // namespace optimiser
