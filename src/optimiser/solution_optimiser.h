#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "optimiser/level_copy.h"
#include "optimiser/limits.h"
#include "optimiser/listed_vicinity.h"
#include "optimiser/metric.h"
#include "optimiser/solution_numbers.h"

namespace optimiser {

// The methods a pass runs, in this order; all by default. Measuring tools leave some out.
struct optimiser_methods {
  bool shortest_walks = true;       // the player's walks between the pushes
  bool session_order = true;        // runs of pushes of one box reordered
  bool listed_vicinities = true;    // vicinity searches of boxes moved near, listed beforehand
  bool unlisted_vicinities = true;  // vicinity searches of boxes moved anywhere
  bool other_metric_detour = true;  // once settled, a detour by the other metric and back
};

// Improves one solution of one level by the methods of this folder, one pass after
// another, keeping the best solution found; every solution kept solves the level.
class solution_optimiser {
 public:
  solution_optimiser(level_copy level, metric goal, optimiser_methods methods = {});

  // The starting point; false (and nothing kept) when the moves do not solve the level.
  bool start_from(std::string_view moves);

  // Passes until a whole pass finds nothing better, a limit is reached, or must_stop says so.
  void run(const optimiser_limits& limits);

  const std::string& best() const { return best_; }
  const solution_numbers& best_numbers() const { return best_numbers_; }
  const solution_numbers& first_numbers() const { return first_numbers_; }
  int32_t passes() const { return passes_; }
  int64_t vicinity_searches() const { return vicinity_searches_; }
  // The last pass ended whole and found nothing better: more time would not have helped.
  bool settled() const { return settled_; }

 private:
  // Keeps `moves` when it solves the level and is better than the best; true when kept.
  bool offer(const std::string& moves);
  // The first methods of a pass, on the best solution; true when they improved it.
  bool walk_less(const optimiser_limits& limits);
  // The vicinities of a pass around the best solution.
  std::vector<vicinity_shape> schedule() const;
  // Passes until one finds nothing better or a limit is reached, by this metric alone.
  void run_passes(const optimiser_limits& limits);
  // Passes with the vicinities shared out among limits.threads threads.
  void run_together(const optimiser_limits& limits);

  level_copy level_;
  metric goal_;
  optimiser_methods methods_;
  std::string best_;
  solution_numbers best_numbers_;
  solution_numbers first_numbers_;
  int32_t passes_ = 0;
  int64_t vicinity_searches_ = 0;
  bool settled_ = false;
};

}  // namespace optimiser
