#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "optimiser/level_copy.h"
#include "optimiser/limits.h"
#include "optimiser/metric.h"
#include "optimiser/player_walks.h"

namespace optimiser {

// The vicinity search: the box positions along a solution, and those a few boxes moved a
// few cells off them give, are the only positions a search by pushes may enter. Within
// them it finds the best way from the start to the goals by the metric, with the player's
// walks counted exactly; the solution itself lies within them, so nothing worse comes
// back. Where the vicinity holds a shortcut between two positions of the solution, or a
// different order of the boxes, the search takes it.

// Up to `boxes` boxes of a position moved, each to a cell at most `reach` steps from its
// own (0: any cell from which a box can still reach a goal).
struct vicinity_shape {
  int32_t boxes = 1;
  int32_t reach = 0;
};

struct vicinity_result {
  bool improved = false;
  std::vector<push_step> pushes;  // when improved: the better solution's pushes
  bool cut = false;               // the vicinity did not fit whole in its memory
  bool complete = false;          // the search ran to its end, not stopped by a limit
  size_t positions = 0;           // box positions in the vicinity
  int64_t expanded = 0;           // search positions expanded
};

class vicinity_search {
 public:
  vicinity_search(const level_copy& level, metric goal);

  // Searches the vicinity of `solution` (its pushes from the level's start) for a solution
  // better than `incumbent` by the metric.
  vicinity_result run(const std::vector<push_step>& solution, cost_pair incumbent, vicinity_shape shape,
                      const optimiser_limits& limits);

 private:
  const std::vector<int32_t>& cells_near(int32_t cell, int32_t reach);

  const level_copy& level_;
  metric goal_;
  std::vector<uint64_t> box_key_;     // per cell, for a box there
  std::vector<uint64_t> player_key_;  // per cell, for the player there
  std::vector<int32_t> goal_pushes_;  // fewest pushes from a cell to some goal, a box alone
  std::vector<int32_t> live_cells_;
  int32_t near_reach_ = -1;
  std::vector<std::vector<int32_t>> near_;  // per cell, the live cells within near_reach_
};

}  // namespace optimiser
