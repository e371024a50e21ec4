#include "thread_a/side/side_assembly.h"

#include <cstdint>

#include "analysis/box_path_writer.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/chain_assembly.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

void assemble_solution() {
  if (side_current == nullptr) {
    // A forward root met a stored backward node, which now carries the root's tag: read
    // downwards, every backward link is one macro push of its moved box.
    const side_node* b = side_last_slot;
    side_meeting = 1;
    side_meeting_root = b->side;
    write_logged_steps(b->side);
    for (const side_node* x = b; x->parent != nullptr; x = x->parent) {
      const side_node* p = x->parent;
      const int32_t m = x->moved_box;
      write_box_move(p->box_cell[m], p->player, x->box_cell[m]);
    }
    return;
  }
  side_meeting = side_current->side == SIDE_BACKWARD ? 2 : 3;
  side_meeting_root =
      assemble_meeting<side_node, &side_node::player, &side_node::side, SIDE_BACKWARD>(
          side_current, side_last_slot, bidi_meet_box, bidi_box_count);
}

}  // namespace thread_a
