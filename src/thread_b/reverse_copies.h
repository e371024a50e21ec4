#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_b {

// Thread B's copies of the level analysis, made by the driver before the threads start;
// from then on only thread B touches them.
extern int32_t work_board[MAX_CELLS];
extern int32_t pull_start_mask[MAX_CELLS];
extern int32_t push_goal_mask[MAX_CELLS];
extern int32_t reverse_box_count;
// Where thread B's player starts: the analysis may have walled the dead end the player
// stood in and walked him out of it, so this is a cell of his region on work_board.
extern int32_t reverse_player_start;
extern int32_t goal_list[MAX_BOXES];
extern int32_t box_list[MAX_BOXES];
extern int32_t start_box_list[MAX_BOXES];
extern int32_t room_mode;

// Takes every box off work_board, keeping its walls.
void clear_boxes_from_work_board();

}  // namespace thread_b
