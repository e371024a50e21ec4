#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "optimiser/level_copy.h"
#include "optimiser/limits.h"
#include "optimiser/listed_vicinity.h"
#include "optimiser/metric.h"
#include "optimiser/player_walks.h"

namespace optimiser {

// The vicinity search: the box positions along a solution, and those with up to a few
// boxes moved off them, are the only positions a search by pushes may enter. Within them it
// finds the best way from the start to the goals by the metric, with the player's walks
// counted exactly; the solution itself lies within them, so nothing worse comes back.
// Where the vicinity holds a shortcut between two positions of the solution, or another
// order of the boxes, the search takes it.
//
// A vicinity of boxes moved near is listed beforehand (listed_vicinity); one of boxes
// moved anywhere would hold millions of positions of which the search enters a few, so
// whether a position lies in it is told as the search meets it (path_vicinity).

struct vicinity_result {
  bool improved = false;
  std::vector<push_step> pushes;  // when improved: the better solution's pushes
  bool full = false;              // the vicinity or the search ran out of memory
  bool complete = false;          // the search ran to its end, not stopped by a limit
  int64_t expanded = 0;           // search positions expanded
};

class vicinity_search {
 public:
  vicinity_search(const level_copy& level, metric goal);

  // Searches the vicinity of this shape around `solution` (its pushes from the level's
  // start) for a solution better than `incumbent` by the metric.
  vicinity_result run(const std::vector<push_step>& solution, cost_pair incumbent, vicinity_shape shape,
                      const optimiser_limits& limits);

 private:
  const level_copy& level_;
  metric goal_;
  std::vector<uint64_t> box_key_;     // per cell, for a box there
  std::vector<uint64_t> player_key_;  // per cell, for the player there
};

}  // namespace optimiser
