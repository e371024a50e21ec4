/*
 * Writes out the solution once phase two's sides have met: the meeting goes to the shared chain
 * assembly, with mark serving as the side tag.
 */
#include "stages/phase_two_assembly.h"

#include "plan/bidi_state.h"
#include "plan/chain_assembly.h"
#include "plan/side_store.h"
#include "stages/phase_two_store.h"

void bidi_assemble_solution() {
  phase_two_meeting_root =
      assemble_meeting<box_move_node, &box_move_node::player_zone, &box_move_node::mark,
                       SIDE_BACKWARD>(bidi_current, bidi_probe, bidi_meet_box, bidi_box_count);
}
