#include "board/region_fills.h"

#include <cstring>

#include "board/board_model.h"
#include "thread_b/reverse_copies.h"

int32_t frozen_off_goal;

// Every fill keeps its first-in first-out queue on the stack: a cell enters at most once, so
// MAX_CELLS slots always suffice and both threads can fill at the same time.

int32_t distance_fill(const int32_t* blocked, int32_t* dist, int32_t start) {
  std::memset(dist, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
  int32_t queue[MAX_CELLS];
  const int32_t o0 = dir_offset[0], o1 = dir_offset[1], o2 = dir_offset[2], o3 = dir_offset[3];
  int32_t head = 0, tail = 0;
  dist[start] = 1;
  queue[tail++] = start;
  while (head < tail) {
    const int32_t c = queue[head++];
    const int32_t next = dist[c] + 1;
    int32_t n = c + o0;
    if (blocked[n] == 0 && dist[n] == 0) { dist[n] = next; queue[tail++] = n; }
    n = c + o1;
    if (blocked[n] == 0 && dist[n] == 0) { dist[n] = next; queue[tail++] = n; }
    n = c + o2;
    if (blocked[n] == 0 && dist[n] == 0) { dist[n] = next; queue[tail++] = n; }
    n = c + o3;
    if (blocked[n] == 0 && dist[n] == 0) { dist[n] = next; queue[tail++] = n; }
  }
  return tail;
}

int32_t zone_fill(const int32_t* blocked, int32_t* mark, int32_t start) {
  int32_t queue[MAX_CELLS];
  const int32_t o0 = dir_offset[0], o1 = dir_offset[1], o2 = dir_offset[2], o3 = dir_offset[3];
  int32_t head = 0, tail = 0;
  int32_t zone = start;
  mark[start] = 1;
  queue[tail++] = start;
  while (head < tail) {
    const int32_t c = queue[head++];
    if (c < zone) zone = c;
    int32_t n = c + o0;
    if (blocked[n] == 0 && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
    n = c + o1;
    if (blocked[n] == 0 && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
    n = c + o2;
    if (blocked[n] == 0 && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
    n = c + o3;
    if (blocked[n] == 0 && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
  }
  return zone;
}

void label_fill(int32_t* label, int32_t start, int32_t value) {
  label[start] = value;
  // A zero label would leave entered cells looking unvisited and loop forever; writing 0
  // over cells that hold 0 changes nothing anyway.
  if (value == 0) return;
  int32_t queue[MAX_CELLS];
  const int32_t* blocked = work_board;
  const int32_t o0 = dir_offset[0], o1 = dir_offset[1], o2 = dir_offset[2], o3 = dir_offset[3];
  int32_t head = 0, tail = 0;
  queue[tail++] = start;
  while (head < tail) {
    const int32_t c = queue[head++];
    int32_t n = c + o0;
    if (blocked[n] == 0 && label[n] == 0) { label[n] = value; queue[tail++] = n; }
    n = c + o1;
    if (blocked[n] == 0 && label[n] == 0) { label[n] = value; queue[tail++] = n; }
    n = c + o2;
    if (blocked[n] == 0 && label[n] == 0) { label[n] = value; queue[tail++] = n; }
    n = c + o3;
    if (blocked[n] == 0 && label[n] == 0) { label[n] = value; queue[tail++] = n; }
  }
}

int32_t freeze_test(int32_t* board, int32_t box) {
  const int32_t up = dir_offset[0], right = dir_offset[1];
  if (board[box + up] == 0 && board[box - up] == 0) return 0;
  if (board[box + right] == 0 && board[box - right] == 0) return 0;

  int32_t result = goal_map[box] == 1 ? 2 : 1;
  // While its neighbours are examined this box counts as a wall, which also bounds the
  // recursion by the number of boxes.
  board[box] = CELL_WALL;
  bool moves = false;
  for (int axis = 0; axis < 2; ++axis) {
    const int32_t o = dir_offset[axis];
    const int32_t a = box - o;
    const int32_t b = box + o;
    if (board[a] == CELL_WALL || board[b] == CELL_WALL) continue;
    bool held_a;
    if (board[a] == CELL_BOX) {
      const int32_t r = freeze_test(board, a);
      if (r == 1) result = 1;
      held_a = r != 0;
    } else {
      held_a = board[a] != 0;
    }
    bool held_b;
    if (board[b] == CELL_BOX) {
      const int32_t r = freeze_test(board, b);
      if (r == 1) result = 1;
      held_b = r != 0;
    } else {
      held_b = board[b] != 0;
    }
    if (!held_a && !held_b) {
      moves = true;
      break;
    }
  }
  board[box] = CELL_BOX;
  return moves ? 0 : result;
}

int32_t freeze_test_flagged(int32_t* board, int32_t box) {
  for (int axis = 0; axis < 2; ++axis) {
    const int32_t o = dir_offset[axis];
    const int32_t a = box - o;
    const int32_t b = box + o;
    if (board[a] == CELL_WALL || board[b] == CELL_WALL) continue;
    if (board[a] == 0 && board[b] == 0) return 0;
    board[box] = CELL_WALL;
    // Side b is looked at only when side a does not hold the axis.
    const bool held = (board[a] == CELL_BOX && freeze_test_flagged(board, a) == 1) ||
                      (board[b] == CELL_BOX && freeze_test_flagged(board, b) == 1);
    board[box] = CELL_BOX;
    if (!held) return 0;
  }
  if (goal_map[box] == 0) frozen_off_goal = 1;
  return 1;
}
