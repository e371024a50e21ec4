#pragma once
#include <cstdint>

#include "board/board_model.h"

// Internal steps of the level reader, exposed for its tests.

// What one scan of the level text counted, besides board_rows, board_width and
// level_solved, which the scan writes directly.
struct LevelScan {
  int32_t grid[MAX_SIDE][MAX_SIDE];  // cell codes of the first 50 x 50 cells
  int32_t boxes;
  int32_t goals;
  int32_t players;
  int32_t margin;  // smallest column of a non-floor code (first pass only)
};

// One pass over level_text: stores the first block of board lines into scan, cutting
// `cut` characters from the front of each. vertical_tab_flag is raised at the first
// vertical tab and never lowered here.
void scan_board_lines(int32_t cut, bool first_pass, int32_t& vertical_tab_flag,
                      LevelScan& scan);

// Neighbour of cell in direction d (0 up, 1 right, 2 down, 3 left), or -1 when the step
// leaves the grid. Safe on open levels, where no outer wall stops index arithmetic.
int32_t grid_step(int32_t cell, int32_t d);

// Clears reached over cell_count, then marks start and every cell reachable from it
// through cells whose value in blocked is 0. Cells off the grid count as blocked.
void plain_region_fill(const int32_t* blocked, int32_t start, int32_t* reached);

// Turns boxes that can never move but stand on goals into walls; 1, or 7 when a box is
// stuck off a goal or a goal can never receive a box.
int32_t fix_frozen_boxes();

// 1 when the player's region (over cells with walls == 0) stays off the outer ring,
// 0 when the level is open. reached receives the region.
int32_t closure_test(const int32_t* walls, int32_t* reached);
