#pragma once
#include <cstdint>
#include <vector>

#include "feature_search/level_facts.h"

namespace feature_search {

// Whether every box can be given a goal of its own that it could reach alone (the other
// boxes lifted): when not, the position is dead. Boxes frozen in place count only for the
// goal they stand on. Keeps its scratch between calls.
class goal_matching {
 public:
  explicit goal_matching(const level_facts& facts);
  // boxes: n cells; frozen: n flags (may be null).
  bool matches(const uint16_t* boxes, const uint8_t* frozen);

  // A matching of these boxes kept as the base for matches_moved (false, and no base, when
  // there is none).
  bool set_base(const uint16_t* boxes);
  // Whether the base's boxes still match with box i moved to `cell`: the base matching with
  // that box's goal given up and one augmenting path from it. The base is kept.
  bool matches_moved(int32_t i, int32_t cell);

 private:
  bool augment(int32_t box);
  bool has_base_ = false;
  std::vector<int32_t> base_owner_;
  std::vector<int32_t> base_goal_;  // per box: its goal in the base matching
  std::vector<int32_t> unplaced_;
  std::vector<uint64_t> free_;  // goals not yet given a box, while placing

  const level_facts& f_;
  std::vector<const uint64_t*> reach_;  // per box of the current call
  std::vector<uint64_t> own_goal_;      // per frozen box: its own goal's bit, else unused
  std::vector<int32_t> goal_owner_;
  std::vector<uint64_t> seen_;
  std::vector<uint8_t> pinned_;
};

// A box pushed onto `cell` of board b (CELL_WALL, CELL_BOX, CELL_FLOOR) is frozen with a
// box off a goal: neither it nor the boxes holding it can ever move again.
bool freezes_off_goal(int32_t* b, int32_t cell);

}  // namespace feature_search
