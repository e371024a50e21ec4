#pragma once
#include <cstdint>

#include "board/board_model.h"

// Board state shared by the side search and phase 2, which never run
// at the same time. The corral test's phase-2 and side-search instances read it.
extern int32_t bidi_board[MAX_CELLS];        // 8 wall, 2 box; walls only between steps
extern int32_t bidi_box_cells[MAX_BOXES];
extern int32_t bidi_box_count;
extern uint64_t push_cell_mask[MAX_CELLS];   // copy of goal_mask: 0 where a push may not end

// Moves the box standing on from to to, in bidi_board and bidi_box_cells.
void bidi_move_box(int32_t from, int32_t to);

// With the goal configuration on bidi_board: calls root(cell) once per player zone, cell
// being the zone's smallest cell, however small the zone. mark is cleared first.
template <class Root>
void for_each_goal_zone(int32_t* mark, Root root);

#include "board/region_fills.h"

template <class Root>
void for_each_goal_zone(int32_t* mark, Root root) {
  for (int32_t c = 0; c < cell_count; ++c) mark[c] = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (bidi_board[c] != CELL_FLOOR || mark[c] != 0) continue;
    zone_fill(bidi_board, mark, c);
    root(c);
  }
}
