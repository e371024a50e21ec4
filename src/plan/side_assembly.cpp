#include "plan/side_assembly.h"

#include <cstdint>

#include "analysis/box_path_writer.h"
#include "plan/bidi_state.h"
#include "plan/side_store.h"
#include "plan/step_log.h"

namespace {

// A position of the joined chain in forward box numbering.
struct chain_link {
  int16_t cell[SIDE_BOXES];
  int16_t player;
  int8_t moved;  // the box whose macro push leads here from the previous link
};

// Room for a joined chain far longer than any search reaches; a longer one is cut and
// then fails the replay check rather than being written.
constexpr int32_t CHAIN_LINKS = 65536;
chain_link links[CHAIN_LINKS];
const side_node* forward_nodes[CHAIN_LINKS];

void replay_logged_steps(int32_t k) {
  reset_writer();
  const int32_t logged = k < STEP_LOG_SLOTS ? k : STEP_LOG_SLOTS;
  for (int32_t j = 0; j < logged; ++j)
    write_box_move(step_log_to[j], step_log_player[j], step_log_from[j]);
}

}  // namespace

void assemble_solution() {
  const int32_t n = bidi_box_count;
  if (side_current == nullptr) {
    // A forward root met a stored backward node, which now carries the root's tag: read
    // downwards, every backward link is one macro push of its moved box.
    const side_node* b = side_last_slot;
    side_meeting = 1;
    side_meeting_root = b->side;
    replay_logged_steps(b->side);
    for (const side_node* x = b; x->parent != nullptr; x = x->parent) {
      const side_node* p = x->parent;
      const int32_t m = x->moved_box;
      write_box_move(p->box_cell[m], p->player, x->box_cell[m]);
    }
    return;
  }

  // Met during an expansion: F is the last forward node, X0 the first backward one, and
  // map turns backward box numbers into forward ones.
  const side_node* f;
  const side_node* x0;
  int32_t map[SIDE_BOXES] = {};
  int32_t meet;
  side_meeting = side_current->side == SIDE_BACKWARD ? 2 : 3;
  if (side_current->side == SIDE_BACKWARD) {
    f = side_last_slot;
    x0 = side_current;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        if (f->box_cell[j] == bidi_box_cells[i]) map[i] = j;
    meet = map[bidi_meet_box];
  } else {
    f = side_current;
    x0 = side_last_slot;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
        if (bidi_box_cells[j] == x0->box_cell[i]) map[i] = j;
    meet = bidi_meet_box;
  }

  // The forward half, root first.
  int32_t forward_count = 0;
  for (const side_node* q = f; q != nullptr && forward_count < CHAIN_LINKS; q = q->parent)
    forward_nodes[forward_count++] = q;
  int32_t length = 0;
  for (int32_t k = forward_count - 1; k >= 0 && length < CHAIN_LINKS; --k) {
    const side_node* q = forward_nodes[k];
    chain_link& l = links[length++];
    for (int32_t i = 0; i < n; ++i) l.cell[i] = q->box_cell[i];
    l.player = q->player;
    l.moved = q->moved_box;
  }
  // The backward half, grafted on in forward numbering.
  for (const side_node* x = x0; x != nullptr && length < CHAIN_LINKS; x = x->parent) {
    chain_link& l = links[length++];
    for (int32_t i = 0; i < n; ++i) l.cell[map[i]] = x->box_cell[i];
    l.player = x->player;
    l.moved = static_cast<int8_t>(meet);
    if (x->moved_box >= 0) meet = map[x->moved_box];
  }

  side_meeting_root = forward_nodes[forward_count - 1]->side;
  replay_logged_steps(side_meeting_root);
  for (int32_t k = 1; k < length; ++k) {
    const int32_t m = links[k].moved;
    write_box_move(links[k].cell[m], links[k].player, links[k - 1].cell[m]);
  }
}
