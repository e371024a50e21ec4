/*
 * Shared storage that thread B's searches rewrite in place, with a sweep that empties the board.
 */
#include "thread_b/reverse_copies.h"

namespace thread_b {

int32_t work_board[MAX_CELLS];
int32_t pull_start_mask[MAX_CELLS];
int32_t push_goal_mask[MAX_CELLS];
int32_t reverse_box_count;
int32_t reverse_player_start;
int32_t goal_list[MAX_BOXES];
int32_t box_list[MAX_BOXES];
int32_t start_box_list[MAX_BOXES];
int32_t room_mode;

// Turns any other non-wall value into floor too.
void clear_boxes_from_work_board() {
  for (int32_t c = 0; c < cell_count; ++c)
    if (work_board[c] != CELL_WALL) work_board[c] = CELL_FLOOR;
}

}  // namespace thread_b
