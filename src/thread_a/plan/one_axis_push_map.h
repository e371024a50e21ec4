#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_a {

// 1 on every cell that a box pushed from some goal can reach when that box, alone on the
// walls of phase_board with the player at player_start_zone, can be pushed along one axis
// only. A box there is never free enough to be parked.
extern int32_t one_axis_push_map[MAX_CELLS];

// Rebuilds the map from the analysis of the current problem; phase_board is left as found.
void build_one_axis_push_map();

}  // namespace thread_a
