#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "optimiser/level_copy.h"
#include "optimiser/solution_numbers.h"

namespace optimiser {

// What a solution is judged by: fewest pushes, then fewest moves; or the other way round.
enum class metric { pushes, moves };

// True when `a` is strictly better than `b` by the metric.
bool better(metric goal, const solution_numbers& a, const solution_numbers& b);

struct optimiser_limits {
  int64_t deadline_ms = INT64_MAX;  // a reading of clock_ms()
  size_t memory_bytes = size_t{1} << 30;
  // Asked every few milliseconds while the optimiser works; true ends it. The best solution
  // so far may be read from it (the optimiser runs on the caller's thread).
  std::function<bool()> must_stop;
};

// Improves one solution of one level by the methods of this folder, one pass after
// another, keeping the best solution found; every solution kept solves the level.
class solution_optimiser {
 public:
  solution_optimiser(level_copy level, metric goal);

  // The starting point; false (and nothing kept) when the moves do not solve the level.
  bool start_from(std::string_view moves);

  // Passes until a whole pass finds nothing better, a limit is reached, or must_stop says so.
  void run(const optimiser_limits& limits);

  const std::string& best() const { return best_; }
  const solution_numbers& best_numbers() const { return best_numbers_; }
  const solution_numbers& first_numbers() const { return first_numbers_; }
  int32_t passes() const { return passes_; }
  // The last pass ended whole and found nothing better: more time would not have helped.
  bool settled() const { return settled_; }

 private:
  // Keeps `moves` when it solves the level and is better than the best; true when kept.
  bool offer(const std::string& moves);

  level_copy level_;
  metric goal_;
  std::string best_;
  solution_numbers best_numbers_;
  solution_numbers first_numbers_;
  int32_t passes_ = 0;
  bool settled_ = false;
};

}  // namespace optimiser
