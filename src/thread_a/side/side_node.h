#pragma once
#include <cstdint>

namespace thread_a {

// A node of the side search: problems of at most 20 boxes only, so a node is 64 bytes.
constexpr int32_t SIDE_BOXES = 20;

// The side tag of a node: every backward node, every forward node made by an expansion;
// any other value k is a forward root, the position after the first k logged steps.
enum : uint8_t {
  SIDE_START = 0,
  SIDE_LAST_ROOT_TAG = 253,
  SIDE_FORWARD = 254,
  SIDE_BACKWARD = 255,
};

struct side_node {
  int16_t box_cell[SIDE_BOXES];
  int16_t player;  // smallest cell of the player's zone; 0 marks an empty slot
  int8_t moved_box;  // -1 for a root
  uint8_t side;
  side_node* parent;
  side_node* next;
};
static_assert(sizeof(side_node) == 64, "side_node layout");

}  // namespace thread_a
