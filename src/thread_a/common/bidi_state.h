#pragma once
#include <cstdint>

#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "board/region_fills.h"

namespace thread_a {

// Board state shared by the side search and phase 2, which never run
// at the same time. The corral test's phase-2 and side-search instances read it.
extern int32_t bidi_board[MAX_CELLS];        // 8 wall, 2 box; walls only between steps
extern int32_t bidi_box_cells[MAX_BOXES];
extern int32_t bidi_box_count;
extern uint64_t push_cell_mask[MAX_CELLS];   // copy of goal_mask: 0 where a push may not end

// Moves the box standing on from to to, in bidi_board and bidi_box_cells.
void bidi_move_box(int32_t from, int32_t to);

// Puts the goal configuration on bidi_board in place of the boxes of bidi_box_cells, calls
// root(cell) once per player zone, cell being the zone's smallest cell however small the
// zone, and leaves the board with walls only. mark is cleared first.
template <class Root>
void insert_goal_roots(int32_t* mark, Root root);

template <class Root>
void insert_goal_roots(int32_t* mark, Root root) {
  const int32_t n = bidi_box_count;
  for (int32_t i = 0; i < n; ++i) bidi_board[bidi_box_cells[i]] = CELL_FLOOR;
  for (int32_t i = 0; i < n; ++i) {
    bidi_box_cells[i] = goal_cells[i];
    bidi_board[goal_cells[i]] = CELL_BOX;
  }
  for (int32_t c = 0; c < cell_count; ++c) mark[c] = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (bidi_board[c] != CELL_FLOOR || mark[c] != 0) continue;
    zone_fill(bidi_board, mark, c);
    root(c);
  }
  for (int32_t i = 0; i < n; ++i) bidi_board[goal_cells[i]] = CELL_FLOOR;
}

}  // namespace thread_a
