/*
 * Passes on the verdict of freeze_test unless it is 2; then it walls up x, asks for each other box
 * which goals it reaches by pushes when alone, and lets match_test judge the resulting table of
 * goals (rows) against boxes (columns). The scratch arrays are shared by all calls, so two calls
 * must not overlap.
 */
#include "analysis/frozen_goal_check.h"

#include "board/board_model.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"

namespace {

int32_t lone_board[MAX_CELLS];
int32_t push_sides[MAX_CELLS];
int32_t rest_boxes[MAX_BOXES];
int32_t rest_goals[MAX_BOXES];
int32_t matrix[MAX_BOXES * MATCH_COLUMNS];

}  // namespace

int32_t frozen_goal_check(int32_t* board, const int32_t* dead, int32_t x, int32_t p) {
  const int32_t r = freeze_test(board, x);
  if (r != 2) return r;
  if (dead[x] == 0) return 0;
  int32_t boxes = 0, goals = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    const bool wall = board[c] == CELL_WALL;
    lone_board[c] = wall || c == x ? CELL_WALL : CELL_FLOOR;
    if (wall || c == x) continue;
    if (board[c] != CELL_FLOOR && boxes < MAX_BOXES) rest_boxes[boxes++] = c;
    if (goal_map[c] != 0 && goals < MAX_BOXES) rest_goals[goals++] = c;
  }
  // Each remaining box alone on the board: the goals it can still be pushed to.
  for (int32_t i = 0; i < boxes; ++i) {
    const int32_t b = rest_boxes[i];
    lone_board[b] = CELL_BOX;
    generate_pushes(lone_board, push_sides, b, p);
    lone_board[b] = CELL_FLOOR;
    // Set whatever the push walk left there, so a box already standing on a goal can keep it.
    push_sides[b] = 1;
    for (int32_t m = 0; m < goals; ++m)
      matrix[m * MATCH_COLUMNS + i] = push_sides[rest_goals[m]] != 0 ? 1 : 0;
  }
  const int32_t k = boxes < goals ? boxes : goals;
  return match_test(matrix, k, 0) == 0 ? 1 : 0;
}
