#pragma once
#include <cstdint>
#include <vector>

#include "feature_search/level_facts.h"

namespace feature_search {

// The way of a box off the goals to an empty goal through the boxes that stand on goals.
// On a board where nearly every box already has its goal, the one that has none gets there
// as the boxes on its way shift on along it, each onto the goal ahead, once the boxes on the
// cells the player pushes from are moved aside. The way is the one that passes the fewest
// boxes on goals: pulls back from the empty goals as a lone box's pushes would go, each box
// on a goal on the box's cell or on the player's costing one.
class clear_way {
 public:
  explicit clear_way(const level_facts& facts);
  // Finds the way on board b (CELL_WALL, CELL_BOX, CELL_FLOOR); false when no box off the
  // goals reaches an empty goal, or one does with no box on the player's cells.
  bool find(const int32_t* b);
  // The boxes on goals on the player's cells of the way, from the travelling box's end.
  const std::vector<int32_t>& blockers() const { return blockers_; }
  // Whether a cell is on the way, the box's or the player's (the travelling box's cell and
  // the goal included).
  bool on_way(int32_t cell) const { return on_way_[static_cast<size_t>(cell)] != 0; }

 private:
  const level_facts& f_;
  std::vector<int32_t> cost_;
  std::vector<int32_t> next_;  // per cell: the cell after it towards the goal
  std::vector<std::vector<int32_t>> buckets_;  // cells by cost, some of them stale
  std::vector<int32_t> touched_;
  std::vector<uint8_t> on_way_;
  std::vector<int32_t> way_;
  std::vector<int32_t> blockers_;
};

}  // namespace feature_search
