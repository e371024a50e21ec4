#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_a {

// One relaxed pull state of the core search: the boxes with their classes and the start
// cells each may still be matched to, and the player's normalised cell.
struct core_node {
  uint64_t mask[MAX_BOXES];  // start cells each box may still be matched to
  int16_t cell[MAX_BOXES];   // 0 for a set-aside box
  uint8_t box_class[MAX_BOXES];
  int16_t player;  // normalised player cell; 0 marks an empty slot
  int8_t free_count;
  int8_t parked_count;
  int8_t moved_box;  // -1 for a root
  core_node* parent;
  core_node* next;
};
static_assert(sizeof(core_node) == 728, "core_node layout");

}  // namespace thread_a
