#pragma once
#include <cstdint>

namespace thread_a {

// One box of a target-search node pushed everywhere the player can take it: arrivals on a
// target are judged, the other positions become children.
// 1 go on, 8 arrival accepted (stored; target_probe names it), 9 budget, 10 stopped,
// 2 no room left in the table.
int32_t expand_target_box(int32_t k, int32_t player_zone);
// Judges the position on target_board with the player in target_player: 1 accepted (the
// analysis and the plan for the next stage are left ready), 0 rejected, 9, 10.
int32_t evaluate_arrival(int32_t from_cell, int32_t target_cell);
// Drops the queued target-search nodes that the failed evaluation search has covered.
void prune_target_queue();

}  // namespace thread_a
