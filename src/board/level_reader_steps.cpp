#include "board/level_reader_steps.h"

#include "base/status_codes.h"

int32_t grid_step(int32_t cell, int32_t d) {
  if (cell < 0 || cell >= cell_count) return -1;
  const int32_t w = board_width;
  const int32_t column = cell % w;
  switch (d) {
    case 0: return cell >= w ? cell - w : -1;
    case 1: return column + 1 < w ? cell + 1 : -1;
    case 2: return cell + w < cell_count ? cell + w : -1;
    default: return column > 0 ? cell - 1 : -1;
  }
}

void plain_region_fill(const int32_t* blocked, int32_t start, int32_t* reached) {
  for (int32_t cell = 0; cell < cell_count; ++cell) reached[cell] = 0;
  if (start < 0 || start >= cell_count) return;
  int32_t queue[MAX_CELLS];
  int32_t head = 0;
  int32_t tail = 0;
  reached[start] = 1;
  queue[tail++] = start;
  while (head < tail) {
    const int32_t cell = queue[head++];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t next = grid_step(cell, d);
      if (next < 0 || reached[next] || blocked[next] != 0) continue;
      reached[next] = 1;
      queue[tail++] = next;
    }
  }
}

int32_t fix_frozen_boxes() {
  int32_t result = STATUS_OK;
  movable_box_count = box_count_read;

  // Box stage: take away every box the player could push somewhere, until none is left
  // that can move; the rest cannot move in any order.
  int32_t boxes[MAX_CELLS];
  int32_t reached[MAX_CELLS];
  for (int32_t cell = 0; cell < cell_count; ++cell)
    boxes[cell] = board[cell] & (CELL_WALL | CELL_BOX);
  bool changed = true;
  while (changed) {
    changed = false;
    plain_region_fill(boxes, player_start, reached);
    for (int32_t box = 0; box < cell_count; ++box) {
      if (boxes[box] != CELL_BOX) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t behind = grid_step(box, (d + 2) & 3);
        const int32_t front = grid_step(box, d);
        if (behind >= 0 && front >= 0 && reached[behind] && boxes[front] == CELL_FLOOR) {
          boxes[box] = CELL_FLOOR;
          changed = true;
          break;
        }
      }
    }
  }
  for (int32_t cell = 0; cell < cell_count; ++cell) {
    if (boxes[cell] != CELL_BOX) continue;
    if (goal_map[cell]) {
      board[cell] = CELL_WALL;
      goal_map[cell] = 0;
      --movable_box_count;
    } else {
      result = STATUS_UNSOLVABLE;
    }
  }

  // Goal stage: a goal can be filled when, seen from it, two free cells lie in a line
  // (the box and the player behind it); goals already cleared count as free.
  int32_t goals[MAX_CELLS];
  for (int32_t cell = 0; cell < cell_count; ++cell)
    goals[cell] = (board[cell] & CELL_WALL) + goal_map[cell];
  changed = true;
  while (changed) {
    changed = false;
    for (int32_t goal = 0; goal < cell_count; ++goal) {
      if (goals[goal] != CELL_GOAL) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t box_from = grid_step(goal, (d + 2) & 3);
        const int32_t player_from = grid_step(box_from, (d + 2) & 3);
        if (box_from >= 0 && player_from >= 0 && goals[box_from] == CELL_FLOOR &&
            goals[player_from] == CELL_FLOOR) {
          goals[goal] = CELL_FLOOR;
          changed = true;
          break;
        }
      }
    }
  }
  for (int32_t cell = 0; cell < cell_count; ++cell) {
    if (goals[cell] != CELL_GOAL) continue;
    if (board[cell] == CELL_BOX) {
      // No box can ever arrive here, so the one already standing on it must stay.
      board[cell] = CELL_WALL;
      goal_map[cell] = 0;
      --movable_box_count;
    } else {
      result = STATUS_UNSOLVABLE;
    }
  }
  return result;
}

int32_t closure_test(const int32_t* walls, int32_t* reached) {
  plain_region_fill(walls, player_start, reached);
  const int32_t w = board_width;
  for (int32_t cell = 0; cell < cell_count; ++cell) {
    if (!reached[cell]) continue;
    const int32_t row = cell / w;
    const int32_t column = cell % w;
    if (row == 0 || row == board_rows - 1 || column == 0 || column == w - 1) return 0;
  }
  return 1;
}
