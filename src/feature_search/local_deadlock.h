#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "feature_search/level_facts.h"

namespace feature_search {

// Whether a few boxes alone on the board, every other box lifted, can still all be brought
// onto goals. Lifting boxes only frees floor for the player and the boxes, so any solution
// of a whole position moves these boxes onto goals with pushes the lone boxes could make
// too: when they cannot, every position that holds them on these cells, the player in the
// same region of the floor they leave, is dead.
class local_deadlock {
 public:
  enum verdict { SOLVABLE, DEAD, CUT };
  explicit local_deadlock(const level_facts& facts);

  // boxes: k cells in increasing order; player: any cell of the player's region. With
  // `apart`, a state in which no two of the boxes touch, not even at a corner, counts as
  // solvable too: calling a set solvable too soon costs only a deadlock missed, and it keeps
  // the search over boxes that come loose short.
  verdict judge(const uint16_t* boxes, int32_t k, int32_t player, int32_t node_limit, bool apart = false);
  // The smallest cell of the player's region with only these boxes standing.
  int32_t zone_among(const uint16_t* boxes, int32_t k, int32_t player);
  uint64_t states() const { return states_; }

 private:
  int32_t fill_zone(int32_t player);  // on board_, marks in mark_; returns the zone

  const level_facts& f_;
  std::vector<int32_t> board_;
  std::vector<int32_t> mark_;
  std::vector<int32_t> queue_;
  std::vector<uint16_t> pool_;
  std::unordered_multimap<uint64_t, uint32_t> seen_;
  uint64_t states_ = 0;
};

}  // namespace feature_search
