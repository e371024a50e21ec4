#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "feature_search/level_facts.h"

namespace feature_search {

// Corral deadlocks. A corral is floor the player cannot reach, fenced by boxes. When every
// push of its fence that the player can make goes into it, the position is judged by a small
// search of its own: only the fence's boxes stand (the others lifted, which only helps), and
// pushes are tried until the player gets into the corral or every one of those boxes stands
// on a goal. A solution of the whole position would do one or the other, with the same pushes
// of those boxes; so when the small search runs out of pushes, the position is dead.
class corral_deadlock {
 public:
  explicit corral_deadlock(const level_facts& facts, int32_t node_limit = 1000);

  // Board b (CELL_WALL, CELL_BOX, CELL_FLOOR) after a box moved onto `moved`, the player on
  // `player`: true when a corral next to the moved box, or next to a box it touches, is
  // dead. b is restored on return.
  bool dead(int32_t* b, int32_t moved, int32_t player);

  // Board b after a box moved onto `moved`, the player beside it (he has just pushed it):
  // true when every free cell next to the moved box, or next to a box it touches, is joined
  // to the others within two steps of the box, so that none is fenced off from the player
  // and dead() has no corral to judge. False says nothing.
  bool fences_nothing(const int32_t* b, int32_t moved) const;

  uint64_t searches() const { return searches_; }
  uint64_t remembered() const { return remembered_; }

 private:
  // Labels the region of free cells of start with value and lists its cells.
  void fill(const int32_t* b, int32_t start, int32_t value);
  bool corral_is_dead(int32_t* b, int32_t region);
  // The small search on the fence's boxes, the corral's cells marked in in_corral_ (its
  // smallest cell given).
  bool solve_reduced(const std::vector<uint16_t>& boxes, int32_t corral_zone);
  int32_t reduced_zone(int32_t player, bool* reaches_corral);

  const level_facts& f_;
  int32_t node_limit_;
  uint64_t searches_ = 0;
  uint64_t remembered_ = 0;
  // The cells within two rows and two columns of a cell, row after row, and whether they
  // all lie on the board.
  int32_t window_offset_[25];
  std::vector<uint8_t> window_inside_;
  std::vector<int32_t> label_;    // region of every free cell of the position, 0 elsewhere
  std::vector<int32_t> labelled_;  // the labelled cells, region after region
  size_t labelled_count_ = 0;  std::vector<uint32_t> region_end_;  // per label: where its cells end in labelled_
  int32_t player_zone_ = 0;           // the player's region's smallest cell
  std::vector<int32_t> corral_cells_;
  std::vector<uint16_t> fence_;
  std::vector<uint16_t> state_, key_, expanded_, child_;
  std::vector<int32_t> region_cells_;
  std::vector<int32_t> reduced_;  // the small search's board
  std::vector<int32_t> mark_;
  std::vector<int32_t> queue_;
  std::vector<uint8_t> in_corral_;
  // The small search's states: box cells (k each) then the zone, in one pool.
  std::vector<uint16_t> pool_;
  std::unordered_multimap<uint64_t, uint32_t> seen_;
  // Verdicts of earlier small searches: the fence's cells, the player's zone and the
  // corral's smallest cell name one (the fence and the walls bound the corral), then 1 when
  // it was solved or cut short.
  std::vector<uint16_t> verdict_pool_;
  std::unordered_multimap<uint64_t, uint32_t> verdicts_;
};

}  // namespace feature_search
