#include "optimiser/solution_optimiser.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "optimiser/player_walks.h"
#include "optimiser/session_order.h"
#include "optimiser/vicinity_schedule.h"
#include "optimiser/vicinity_search.h"

namespace optimiser {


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

bool solution_optimiser::walk_less(const optimiser_limits& limits) {
  std::vector<push_step> pushes;
  std::string moves;
  bool found = false;
  // The player's walks between the pushes, each by a shortest way; then the boxes'
  // sessions reordered where that walks less.
  if (!pushes_of(level_, best_, pushes)) return false;
  if (methods_.shortest_walks && walk_pushes(level_, pushes, moves)) found |= offer(moves);
  if (methods_.session_order && reorder_sessions(level_, pushes, limits) && walk_pushes(level_, pushes, moves))
    found |= offer(moves);
  return found;
}

std::vector<vicinity_shape> solution_optimiser::schedule() const {
  std::vector<push_step> pushes;
  pushes_of(level_, best_, pushes);
  return vicinity_schedule(level_, pushes.size(), methods_.listed_vicinities, methods_.unlisted_vicinities);
}

void solution_optimiser::run(const optimiser_limits& limits) {
  settled_ = false;
  if (!best_numbers_.valid) return;
  run_passes(limits);
  // Settled with time left: a detour by the other metric, and back. The other metric's
  // searches take other positions (a search by moves, whose bound is weak, fills its memory
  // sooner than one by pushes), so its solution may lie where this metric's passes go on
  // from; as long as that pays, once more.
  while (settled_ && methods_.other_metric_detour && !limits.reached()) {
    optimiser_methods methods = methods_;
    methods.other_metric_detour = false;
    solution_optimiser other(level_, goal_ == metric::pushes ? metric::moves : metric::pushes, methods);
    other.start_from(best_);
    other.run(limits);
    solution_optimiser back(level_, goal_, methods);
    back.start_from(other.best());
    back.run(limits);
    passes_ += other.passes_ + back.passes_;
    vicinity_searches_ += other.vicinity_searches_ + back.vicinity_searches_;
    const bool by_other = offer(other.best());
    const bool by_back = offer(back.best());
    if (!by_other && !by_back) {
      settled_ = !limits.reached();
      return;
    }
    settled_ = back.settled_;
  }
}

void solution_optimiser::run_passes(const optimiser_limits& limits) {
  if (limits.threads > 1) {
    run_together(limits);
    return;
  }
  vicinity_search vicinity(level_, goal_);
  while (!limits.reached()) {
    ++passes_;
    bool found = walk_less(limits);
    std::vector<push_step> pushes;
    std::string moves;

    // Then ever larger vicinities, until one improves the solution (the next pass starts
    // again from the smallest, around the new one), one does not fit, or all are searched:
    // with every box off the solution, the vicinity is the whole level.
    for (const vicinity_shape& shape : schedule()) {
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
