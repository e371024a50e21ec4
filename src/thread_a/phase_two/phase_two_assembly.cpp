/*
 * Joins the chains ending in bidi_current and bidi_probe through the shared assembly template, and
 * keeps its result in phase_two_meeting_root.
 */
#include "thread_a/phase_two/phase_two_assembly.h"

#include "thread_a/common/bidi_state.h"
#include "thread_a/common/chain_assembly.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

void bidi_assemble_solution() {
  phase_two_meeting_root =
      assemble_meeting<box_move_node, &box_move_node::player_zone, &box_move_node::mark,
                       SIDE_BACKWARD>(bidi_current, bidi_probe, bidi_meet_box, bidi_box_count);
}

}  // namespace thread_a
