#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_a {

// A position of whole box moves: the target search's node, also phase 2's.
struct box_move_node {
  int16_t box_cell[MAX_BOXES];  // box k of every node is the same physical box
  int16_t player_zone;          // smallest cell of the player's zone; 0 marks an empty slot
  int8_t moved_box;             // -1 for a root
  uint8_t mark;                 // keep mark of the pruned restart (phase 2: its side tag)
  box_move_node* parent;
  box_move_node* next;
};
static_assert(sizeof(box_move_node) == 152, "box_move_node layout");

}  // namespace thread_a
