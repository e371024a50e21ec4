#pragma once
#include <cstdint>

#include "board/board_model.h"

// Outputs of the last analyse_position call (main thread before the threads start, then
// thread A only).
extern int32_t phase_board[MAX_CELLS];
extern int32_t box_count;
extern int32_t box_start_cells[MAX_BOXES];
extern int32_t goal_cells[MAX_BOXES];
extern int32_t player_start_zone;
extern uint64_t goal_mask[MAX_CELLS];
extern uint64_t start_cell_mask[MAX_CELLS];
extern int32_t dead_map[MAX_CELLS];
extern int32_t analysis_matrix[64 * 64];

// Board b (CELL_WALL, CELL_BOX, CELL_FLOOR) with the player on cell a: 0 dead, 1 outputs
// ready, STATUS_SOLVED every box already on a goal. b is only read. A non-zero order_seed
// permutes the box and goal lists: among equal scores of the usual order, or with
// whole_order the whole lists.
int32_t analyse_position(const int32_t* b, int32_t a, uint32_t order_seed = 0,
                         bool whole_order = false);
