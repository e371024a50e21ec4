#pragma once
#include <cstdint>

#include "board/board_model.h"

// Board state shared by the side search and phase 2, which never run
// at the same time. The corral test's phase-2 and side-search instances read it.
extern int32_t bidi_board[MAX_CELLS];        // 8 wall, 2 box; walls only between steps
extern int32_t bidi_box_cells[MAX_BOXES];
extern int32_t bidi_box_count;
extern uint64_t push_cell_mask[MAX_CELLS];   // copy of goal_mask: 0 where a push may not end
