/*
 * Gives the target search's board, boxes and goal masks their storage.
 */
#include "thread_a/stages/stage_tables.h"

namespace thread_a {

int32_t target_board[MAX_CELLS];
int32_t target_box_cells[MAX_BOXES];
int32_t target_box_count;
uint64_t target_cell_mask[MAX_CELLS];

}  // namespace thread_a
