#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_a {

// Guarded push targets and the split test, for the evaluation search. They work
// on the core search's working state (hard_map, cur_cells).

// Side bits already seen for the pushed box on each cell; cleared by every call below.
extern int32_t box_reach_dirs[MAX_CELLS];

// Box k on cell x, the player in the zone of cell player: fills the target list of
// single_box_walks.h with the box's push destinations (entry 0 its own cell), leaving out
// pushes onto dead cells, pushes that freeze a box off its goal and pushes that close a dead
// corral, and stopping after the entry that brings the room count to 3. With full = 0 and x
// on one_axis_push_map nothing is computed. True when the box is free to be parked: x not
// on one_axis_push_map and room on 3 listed cells where it splits nothing.
bool box_push_targets(int32_t k, int32_t x, int32_t player, int32_t full);
// box_push_targets with the player's reach on hard_map given: marks non-zero, zone its
// smallest cell. One fill serves every box of a position.
bool box_push_targets_in(int32_t k, int32_t x, const int32_t* reach, int32_t zone,
                         int32_t full);

// Whether a box on c separates the free cells of hard_map around c into two or more groups.
bool cell_splits_zone(int32_t c);

}  // namespace thread_a
