#pragma once
#include <cstdint>

#include "analysis/box_path_writer.h"
#include "board/board_model.h"
#include "thread_a/common/bidi_state.h"

namespace thread_a {

// Writing out a meeting of a bidirectional search over whole box moves (the side search's
// or the last search's): the logged steps up to the forward root, then one macro push per
// link of the joined chain.

// Resets the writer and writes the first k logged steps.
void write_logged_steps(int32_t k);

// Grafts the backward chain from x0 onto the forward chain ending in f, in place: each
// backward link, read towards the goal, is one forward push of the box its pull moved, so
// the moved boxes shift by one node. map turns backward box numbers into forward ones,
// meet is the forward number of the box moved into x0. Then the links are reversed so the
// forward root comes first, and the text is written. Returns the forward root's tag.
// Afterwards the nodes of both chains no longer describe search states.
template <class Node, auto Zone, auto Tag>
int32_t join_and_write(Node* f, Node* x0, const int32_t* map, int32_t meet, int32_t n) {
  Node* y = f;
  for (Node* x = x0; x != nullptr;) {
    Node* const next = x->parent;
    x->parent = y;
    int16_t cells[MAX_BOXES];
    for (int32_t i = 0; i < n; ++i) cells[i] = x->box_cell[i];
    for (int32_t i = 0; i < n; ++i) x->box_cell[map[i]] = cells[i];
    const int32_t old = x->moved_box;
    x->moved_box = static_cast<int8_t>(meet);
    // A root's moved index is -1 and names no box; it is never needed.
    if (old >= 0) meet = map[old];
    y = x;
    x = next;
  }
  // From the goal end back to the forward root: afterwards parent names the next link.
  Node* root = nullptr;
  for (Node* c = y; c != nullptr;) {
    Node* const p = c->parent;
    c->parent = root;
    root = c;
    c = p;
  }
  const int32_t k = root->*Tag;
  write_logged_steps(k);
  for (const Node* p = root; p->parent != nullptr; p = p->parent) {
    const Node* q = p->parent;
    const int32_t m = q->moved_box;
    write_box_move(q->box_cell[m], q->*Zone, p->box_cell[m]);
  }
  return k;
}

// A meeting found while current was expanded: probe is the stored node of the other side
// that holds the new position (bidi_box_cells, numbered like current), meet_box the box
// the expansion moved. Writes the text; returns the forward root's tag.
template <class Node, auto Zone, auto Tag, uint8_t Backward>
int32_t assemble_meeting(Node* current, Node* probe, int32_t meet_box, int32_t n) {
  int32_t map[MAX_BOXES] = {};
  if (current->*Tag == Backward) {
    // The pull made the position of the stored forward node.
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        if (probe->box_cell[j] == bidi_box_cells[i]) map[i] = j;
    return join_and_write<Node, Zone, Tag>(probe, current, map, map[meet_box], n);
  }
  // The push made the position of the stored backward node.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      if (bidi_box_cells[j] == probe->box_cell[i]) map[i] = j;
  return join_and_write<Node, Zone, Tag>(current, probe, map, meet_box, n);
}

}  // namespace thread_a
