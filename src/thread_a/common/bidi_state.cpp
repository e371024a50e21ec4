/*
 * Holds the box position that the side search and phase 2 work on, as a board and a box list kept
 * in step.
 */
#include "thread_a/common/bidi_state.h"

namespace thread_a {

int32_t bidi_board[MAX_CELLS];
int32_t bidi_box_cells[MAX_BOXES];
int32_t bidi_box_count;
uint64_t push_cell_mask[MAX_CELLS];

void bidi_move_box(int32_t from, int32_t to) {
  for (int32_t i = 0; i < bidi_box_count; ++i) {
    if (bidi_box_cells[i] != from) continue;
    bidi_box_cells[i] = to;
    // Clearing before setting keeps the box on the board even if from equals to.
    bidi_board[from] = CELL_FLOOR;
    bidi_board[to] = CELL_BOX;
    return;
  }
}

}  // namespace thread_a
