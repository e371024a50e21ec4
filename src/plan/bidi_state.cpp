/*
 * Defines the board, box list and push mask, zero at start.
 */
#include "plan/bidi_state.h"

int32_t bidi_board[MAX_CELLS];
int32_t bidi_box_cells[MAX_BOXES];
int32_t bidi_box_count;
uint64_t push_cell_mask[MAX_CELLS];
