#pragma once
#include <cstdint>

#include "base/box_set_key.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/search_result.h"

namespace thread_a {

// The hash table that both sides of a bidirectional search over whole box moves share:
// the side search's and the last search's tables differ in node type and size only.
// Node names its player zone and side-tag fields through Zone and Tag.

// Key of the state in bidi_box_cells with the player's zone.
inline uint32_t bidi_key(int32_t zone) { return box_set_hash(bidi_box_cells, bidi_box_count, zone); }

// Looks for the state of bidi_box_cells (standing on bidi_board) with the zone, stored
// with the given tag, expanding current. Returns the free node it may take, or null with
// *answer stored (a duplicate of the same side) or found (the two sides met: meet_box names
// the moved box, and last the node met). While roots are placed (current null) a root on a
// stored node of the other side relabels it and answers found; only the start root stays
// apart from a backward root equal to it.
template <class Node, auto Zone, auto Tag, uint8_t Start, uint8_t Backward, class Store>
Node* bidi_find(Store& store, int32_t zone, int32_t tag, int32_t moved_box, const Node* current,
                Node*& last, int32_t& meet_box, insert_result* answer) {
  const int32_t n = bidi_box_count;
  bool matched = false;
  Node* const node = store.find(
      bidi_key(zone),
      [&](Node& s) {
        bool same = s.*Zone == zone;
        for (int32_t i = 0; i < n && same; ++i) same = bidi_board[s.box_cell[i]] == CELL_BOX;
        if (!same) return false;
        const int32_t t = s.*Tag;
        if (t == tag || (tag != Backward && t != Backward)) {
          *answer = insert_result::stored;
        } else if (current != nullptr) {
          meet_box = moved_box;
          *answer = insert_result::found;
        } else if (t != Start) {
          s.*Tag = static_cast<uint8_t>(tag);
          *answer = insert_result::found;
        } else {
          return false;
        }
        matched = true;
        return true;
      },
      [n](const Node& s) { return box_set_hash(s.box_cell, n, s.*Zone); });
  if (!matched) return node;
  last = node;
  return nullptr;
}

}  // namespace thread_a
