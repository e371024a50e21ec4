#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_a {

// The target search's copies of the current problem, written by phase 1 before every stage
// and changed by the target search while it pushes. The corral test's
// target-search instance reads them; the other stage tables arrive with the target search.
extern int32_t target_board[MAX_CELLS];         // 8 wall, 2 box, 0 free
extern int32_t target_box_cells[MAX_BOXES];
extern int32_t target_box_count;
extern uint64_t target_cell_mask[MAX_CELLS];    // goals a box on the cell can reach; 0 dead

}  // namespace thread_a
