#include "board/guarded_freeze.h"

#include "board/board_model.h"
#include "board/region_fills.h"

int32_t push_freezes_off_goal(int32_t* board, int32_t t) {
  frozen_off_goal = 0;
  if (freeze_test_flagged(board, t) == 0) return 0;
  if (frozen_off_goal != 0) return 1;
  // Frozen on goals only: such a box is as good as a wall, and a wall can still freeze a
  // neighbour that stands off its goal.
  board[t] = CELL_WALL;
  int32_t refused = 0;
  for (int32_t k = 0; k < 8 && refused == 0; ++k) {
    const int32_t n = t + neighbour8_offset[k];
    if (board[n] == CELL_BOX && goal_map[n] == 0 && freeze_test_flagged(board, n) == 1) {
      refused = 1;
    }
  }
  board[t] = CELL_BOX;
  return refused;
}
