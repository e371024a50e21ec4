#include "optimiser/solution_optimiser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "optimiser/player_walks.h"
#include "optimiser/session_order.h"
#include "optimiser/vicinity_search.h"

namespace optimiser {


namespace {

// Listed vicinities of a near reach cost more the more positions they list: they go first
// while small, smallest first, and the one that holds all its boxes' cells within a step
// or two decides most improvements of a poor solution at once. Then the unlisted, of one
// box anywhere, two, and so on: each holds every listed one of as many boxes.
constexpr double MOST_LISTED = 2e6;

std::vector<vicinity_shape> shape_schedule(const level_copy& level, size_t pushes, const optimiser_methods& methods) {
  std::vector<std::pair<double, vicinity_shape>> listed;
  const int32_t boxes = static_cast<int32_t>(level.boxes.size());
  for (int32_t k = 1; k <= 3 && k <= boxes && methods.listed_vicinities; ++k)
    for (const int32_t reach : {1, 2, 3, 4, 6}) {
      const double size = listed_vicinity::estimate(level, pushes, {k, reach});
      if (size <= MOST_LISTED) listed.push_back({size, {k, reach}});
    }
  std::stable_sort(listed.begin(), listed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<vicinity_shape> schedule;
  for (const auto& [size, shape] : listed) schedule.push_back(shape);
  for (int32_t k = 1; k <= boxes && methods.unlisted_vicinities; ++k) schedule.push_back({k, 0});
  return schedule;
}

}  // namespace

solution_optimiser::solution_optimiser(level_copy level, metric goal, optimiser_methods methods)
    : level_(std::move(level)), goal_(goal), methods_(methods) {}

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
    // The player's walks between the pushes, each by a shortest way; then the boxes'
    // sessions reordered where that walks less.
    if (!pushes_of(level_, best_, pushes)) return;
    if (methods_.shortest_walks && walk_pushes(level_, pushes, moves)) found |= offer(moves);
    if (methods_.session_order && reorder_sessions(level_, pushes, limits) && walk_pushes(level_, pushes, moves))
      found |= offer(moves);

    // Then ever larger vicinities, until one improves the solution (the next pass starts
    // again from the smallest, around the new one), one does not fit, or all are searched:
    // with every box off the solution, the vicinity is the whole level.
    for (const vicinity_shape& shape : shape_schedule(level_, pushes.size(), methods_)) {
      if (limits.reached()) return;
      pushes_of(level_, best_, pushes);
      const vicinity_result result =
          vicinity.run(pushes, cost_of(goal_, best_numbers_.pushes, best_numbers_.moves), shape, limits);
      ++vicinity_searches_;
      if (result.improved && walk_pushes(level_, result.pushes, moves) && offer(moves)) {
        found = true;
        break;
      }
      // A listed vicinity too large to list gives way to the unlisted ones.
      if (!result.complete && !(result.full && shape.reach > 0)) break;
    }
    if (!found) {
      settled_ = !limits.reached();
      return;
    }
  }
}

}  // namespace optimiser
