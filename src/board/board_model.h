#pragma once
#include <cstdint>

// Grid limits: at most 50 x 50 cells, 64 movable boxes.
constexpr int32_t MAX_SIDE = 50;
constexpr int32_t MAX_CELLS = 2500;
constexpr int32_t MAX_BOXES = 64;
constexpr int32_t LEVEL_TEXT_BYTES = 12000;

// Cell codes of the level text, bit-coded: 1 goal, 2 box, 4 player, 8 wall.
enum : int32_t {
  CELL_FLOOR = 0,
  CELL_GOAL = 1,
  CELL_BOX = 2,
  CELL_BOX_ON_GOAL = 3,
  CELL_PLAYER = 4,
  CELL_PLAYER_ON_GOAL = 5,
  CELL_WALL = 8,
  CELL_OUTSIDE = 16,
};

// Side bits name the neighbour of a box in direction d = 0 up, 1 right, 2 down, 3 left.
enum : int32_t { SIDE_UP = 1, SIDE_RIGHT = 2, SIDE_DOWN = 4, SIDE_LEFT = 8 };

// The level file's bytes plus a terminating NUL (filled by the entry point).
extern char level_text[LEVEL_TEXT_BYTES + 1];
extern int32_t level_status;

extern int32_t level_cells[MAX_CELLS];
extern int32_t board[MAX_CELLS];
extern int32_t goal_map[MAX_CELLS];
extern int32_t player_start;
extern int32_t replay_start;
extern int32_t board_rows;
extern int32_t board_width;
extern int32_t cell_count;
extern int32_t box_count_read;
extern int32_t movable_box_count;
extern int32_t level_solved;

// Direction tables, filled once the width is known.
extern int32_t dir_offset[4];
extern int32_t dir_offset_by_bit[9];
extern int32_t neighbour8_offset[8];

// Reads level_text, fills every array above and returns the level's status.
int32_t read_level();
