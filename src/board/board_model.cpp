/*
 * Defines the level and direction tables that read_level refills from level_text.
 */
#include "board/board_model.h"

char level_text[LEVEL_TEXT_BYTES + 1];
int32_t level_status;

int32_t level_cells[MAX_CELLS];
int32_t board[MAX_CELLS];
int32_t goal_map[MAX_CELLS];
int32_t player_start;
int32_t replay_start;
int32_t board_rows;
int32_t board_width;
int32_t cell_count;
int32_t box_count_read;
int32_t movable_box_count;
int32_t level_solved;

int32_t dir_offset[4];
// Indexed by side bit: entry 4 (down) holds +board_width; entries that are no single bit stay 0.
int32_t dir_offset_by_bit[9];
int32_t neighbour8_offset[8];
