#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "optimiser/key_table.h"
#include "optimiser/level_copy.h"
#include "optimiser/limits.h"
#include "optimiser/player_walks.h"

namespace optimiser {

// Up to `boxes` boxes of a position moved off the solution, each to a cell at most `reach`
// steps from its own; a reach of 0 lets them go anywhere.
struct vicinity_shape {
  int32_t boxes = 1;
  int32_t reach = 0;
};

// A vicinity of a near reach, listed: every position of the solution with every choice of
// up to `boxes` of its boxes moved near, by their keys. Small reaches keep it small, and a
// listed vicinity answers at once, so the first searches of a pass, which find most of
// the improvements of a poor solution, are quick.
class listed_vicinity {
 public:
  // `box_key` per cell; `pushes` those of a solution of the level, from its start. Stops
  // listing when `most_keys` are listed (then cut()) or the limits are reached.
  listed_vicinity(const level_copy& level, const std::vector<uint64_t>& box_key, const std::vector<push_step>& pushes,
                  vicinity_shape shape, size_t most_keys, const optimiser_limits& limits);

  bool contains(uint64_t key) const { return keys_.contains(key); }
  bool cut() const { return cut_; }
  bool stopped() const { return stopped_; }
  size_t size() const { return keys_.size(); }
  size_t bytes() const { return keys_.bytes(); }

  // The positions a shape lists for a solution of `pushes` pushes, as a rough count.
  static double estimate(const level_copy& level, size_t pushes, vicinity_shape shape);

 private:
  key_table keys_;
  bool cut_ = false;
  bool stopped_ = false;
};

}  // namespace optimiser
