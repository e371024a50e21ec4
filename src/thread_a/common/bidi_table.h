#pragma once
#include <cstdint>

#include "base/box_set_key.h"
#include "base/first_touch.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/search_result.h"

namespace thread_a {

// The hash table that both sides of a bidirectional search over whole box moves share:
// the side search's and the last search's tables differ in node type and size only.
// Node names its player zone and side-tag fields through Zone and Tag.

constexpr uint32_t BIDI_PROBE_STEP = 491;

// Key of the state in bidi_box_cells with the player's zone.
inline uint32_t bidi_key(int32_t zone, uint32_t slots) {
  return box_set_key(bidi_box_cells, bidi_box_count, zone, slots);
}

// Looks for the state of bidi_box_cells (standing on bidi_board) with the zone, stored
// with the given tag, expanding current. Returns the empty slot it may take, or null with
// *answer stored (a duplicate of the same side) or found (the two sides met: meet_box names
// the moved box). last follows every probed slot. While roots are placed (current null) a
// root on a stored node of the other side relabels it and answers found; only the start
// root stays apart from a backward root equal to it.
template <class Node, auto Zone, auto Tag, uint8_t Start, uint8_t Backward>
Node* bidi_find(Node* table, uint32_t slots, int32_t zone, int32_t tag, int32_t moved_box,
                const Node* current, Node*& last, int32_t& meet_box, insert_result* answer) {
  uint32_t slot = bidi_key(zone, slots);
  const int32_t n = bidi_box_count;
  while (read_by_write(table[slot].*Zone) != 0) {
    Node& s = table[slot];
    last = &s;
    bool same = s.*Zone == zone;
    for (int32_t i = 0; i < n && same; ++i) same = bidi_board[s.box_cell[i]] == CELL_BOX;
    if (same) {
      const int32_t t = s.*Tag;
      if (t == tag || (tag != Backward && t != Backward)) {
        *answer = insert_result::stored;
        return nullptr;
      }
      if (current != nullptr) {
        meet_box = moved_box;
        *answer = insert_result::found;
        return nullptr;
      }
      if (t != Start) {
        s.*Tag = static_cast<uint8_t>(tag);
        *answer = insert_result::found;
        return nullptr;
      }
    }
    slot += BIDI_PROBE_STEP;
    if (slot >= slots) slot -= slots;
  }
  return &table[slot];
}

}  // namespace thread_a
