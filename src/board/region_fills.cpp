#include "board/region_fills.h"

#include <cstring>

#include "board/board_model.h"

int32_t frozen_off_goal;

#ifdef PUSHSOLVE_FILL_COUNT
thread_local int64_t zone_fill_calls;
thread_local int64_t zone_fill_cells;
#endif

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

// The fills below enter neighbours without branching on them: whether a neighbour is
// entered is as good as random, and a mispredicted branch per neighbour costs more than the
// writes that are wasted. An entered cell is 0 in the output first, so or-ing in the value
// writes it exactly on the entered cells; the queue slot is written always and kept only
// when the cell was entered.
int32_t zone_fill(const int32_t* blocked, int32_t* mark, int32_t start) {
  int32_t queue[MAX_CELLS];
  const int32_t o0 = dir_offset[0], o1 = dir_offset[1], o2 = dir_offset[2], o3 = dir_offset[3];
  int32_t head = 0, tail = 0;
  int32_t zone = start;
  mark[start] = 1;
  queue[tail++] = start;
  auto enter = [&](int32_t n) {
    const int32_t in = (blocked[n] | mark[n]) == 0;
    mark[n] |= in;
    queue[tail] = n;
    tail += in;
  };
  while (head < tail) {
    const int32_t c = queue[head++];
    zone = c < zone ? c : zone;
    enter(c + o0);
    enter(c + o1);
    enter(c + o2);
    enter(c + o3);
  }
#ifdef PUSHSOLVE_FILL_COUNT
  ++zone_fill_calls;
  zone_fill_cells += tail;
#endif
  return zone;
}

int32_t zone_fill_cleared(const int32_t* blocked, int32_t* mark, int32_t start) {
  std::memset(mark, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
  return zone_fill(blocked, mark, start);
}

bool ring_splits(const int32_t* blocked, int32_t c) {
  int32_t v[8];
  for (int32_t k = 0; k < 8; ++k) v[k] = blocked[c + neighbour8_offset[k]] != 0;
  enum { N, NE, E, SE, S, SW, W, NW };
  // A diagonal beside two blocked neighbours of one corner joins no two free cells.
  if (v[N]) {
    if (v[E]) v[NE] = 1;
    if (v[W]) v[NW] = 1;
  }
  if (v[S]) {
    if (v[E]) v[SE] = 1;
    if (v[W]) v[SW] = 1;
  }
  int32_t groups = 0;
  int32_t previous = v[NW];
  for (int32_t k = 0; k < 8 && groups < 2; ++k) {
    if (previous != 0 && v[k] == 0) ++groups;
    previous = v[k];
  }
  return groups >= 2;
}

int32_t zone_after_push(const int32_t* blocked, const int32_t* mark, int32_t x, int32_t to, int32_t zone,
                        int32_t second) {
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t n = x + dir_offset[d];
    if (blocked[n] == 0 && mark[n] == 0) return -1;
  }
  if (mark[to] == 0) return x < zone ? x : zone;
  if (ring_splits(blocked, to)) return -1;
  const int32_t rest = to == zone ? second : zone;
  return x < rest ? x : rest;
}

void label_fill(const int32_t* blocked, int32_t* label, int32_t start, int32_t value) {
  label[start] = value;
  // A zero label would leave entered cells looking unvisited and loop forever; writing 0
  // over cells that hold 0 changes nothing anyway.
  if (value == 0) return;
  int32_t queue[MAX_CELLS];
  const int32_t o0 = dir_offset[0], o1 = dir_offset[1], o2 = dir_offset[2], o3 = dir_offset[3];
  int32_t head = 0, tail = 0;
  queue[tail++] = start;
  auto enter = [&](int32_t n) {
    const int32_t in = (blocked[n] | label[n]) == 0;
    label[n] |= -in & value;
    queue[tail] = n;
    tail += in;
  };
  while (head < tail) {
    const int32_t c = queue[head++];
    enter(c + o0);
    enter(c + o1);
    enter(c + o2);
    enter(c + o3);
  }
}

int32_t freeze_test(int32_t* board, int32_t box) {
  const int32_t up = dir_offset[0], right = dir_offset[1];
  if (board[box + up] == CELL_FLOOR && board[box - up] == CELL_FLOOR) return 0;
  if (board[box + right] == CELL_FLOOR && board[box - right] == CELL_FLOOR) return 0;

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
      held_a = board[a] != CELL_FLOOR;
    }
    bool held_b;
    if (board[b] == CELL_BOX) {
      const int32_t r = freeze_test(board, b);
      if (r == 1) result = 1;
      held_b = r != 0;
    } else {
      held_b = board[b] != CELL_FLOOR;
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
    if (board[a] == CELL_FLOOR && board[b] == CELL_FLOOR) return 0;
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

namespace {

// Depth-first numbering of one region (order 1, 2, ... in discovery order; 0 = outside),
// with what is needed to tell how the region falls apart when one of its cells is blocked.
// Per thread, so both search threads may keep one.
struct cut_map_state {
  int32_t order[MAX_CELLS];          // discovery number of each cell, 0 outside the region
  int32_t low[MAX_CELLS];            // lowest number reachable from the cell's subtree
  int32_t parent[MAX_CELLS];
  int32_t size[MAX_CELLS];           // cells in the cell's subtree
  int32_t subtree_min[MAX_CELLS];    // smallest cell index in the subtree
  int32_t cell_at[MAX_CELLS + 1];    // cell of each discovery number
  int32_t before_min[MAX_CELLS + 2]; // smallest cell index among numbers 1..i
  int32_t after_min[MAX_CELLS + 2];  // smallest cell index among numbers i..count
  int32_t count;
};
thread_local cut_map_state cut;

// The child of x whose subtree holds y, or -1 when y lies outside x's subtree.
int32_t child_toward(int32_t x, int32_t y) {
  const int32_t n = cut.order[y];
  if (n <= cut.order[x] || n >= cut.order[x] + cut.size[x]) return -1;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t c = x + dir_offset[d];
    if (cut.order[c] != 0 && cut.parent[c] == x && n >= cut.order[c] &&
        n < cut.order[c] + cut.size[c])
      return c;
  }
  return -1;
}

// A subtree below x that only x joins to the rest of the region.
bool hangs_on(int32_t x, int32_t child) { return cut.low[child] >= cut.order[x]; }

}  // namespace

void cut_map_build(const int32_t* blocked, int32_t start) {
  cut_map_state& m = cut;
  for (int32_t i = 1; i <= m.count; ++i) m.order[m.cell_at[i]] = 0;
  int32_t stack[MAX_CELLS];
  int32_t next_dir[MAX_CELLS];
  int32_t n = 0;
  auto enter = [&m, &n](int32_t c, int32_t parent) {
    ++n;
    m.order[c] = n;
    m.low[c] = n;
    m.parent[c] = parent;
    m.size[c] = 1;
    m.subtree_min[c] = c;
    m.cell_at[n] = c;
  };
  enter(start, -1);
  int32_t depth = 0;
  stack[depth] = start;
  next_dir[depth] = 0;
  ++depth;
  while (depth > 0) {
    const int32_t c = stack[depth - 1];
    if (next_dir[depth - 1] < 4) {
      const int32_t y = c + dir_offset[next_dir[depth - 1]++];
      if (blocked[y] != 0) continue;
      if (m.order[y] == 0) {
        enter(y, c);
        stack[depth] = y;
        next_dir[depth] = 0;
        ++depth;
      } else if (y != m.parent[c] && m.order[y] < m.low[c]) {
        m.low[c] = m.order[y];
      }
      continue;
    }
    --depth;
    const int32_t p = m.parent[c];
    if (p < 0) continue;
    if (m.low[c] < m.low[p]) m.low[p] = m.low[c];
    m.size[p] += m.size[c];
    if (m.subtree_min[c] < m.subtree_min[p]) m.subtree_min[p] = m.subtree_min[c];
  }
  m.count = n;
  m.before_min[0] = MAX_CELLS;
  for (int32_t i = 1; i <= n; ++i)
    m.before_min[i] = m.cell_at[i] < m.before_min[i - 1] ? m.cell_at[i] : m.before_min[i - 1];
  m.after_min[n + 1] = MAX_CELLS;
  for (int32_t i = n; i >= 1; --i)
    m.after_min[i] = m.cell_at[i] < m.after_min[i + 1] ? m.cell_at[i] : m.after_min[i + 1];
}

bool cut_map_holds(int32_t cell) { return cut.order[cell] != 0; }

int32_t cut_map_piece(int32_t blocked, int32_t cell) {
  const int32_t c = child_toward(blocked, cell);
  return c >= 0 && hangs_on(blocked, c) ? c : -1;
}

int32_t cut_map_zone(int32_t blocked, int32_t cell) {
  const int32_t piece = cut_map_piece(blocked, cell);
  if (piece >= 0) return cut.subtree_min[piece];
  // The piece above the blocked cell: everything outside its subtree, plus the subtrees
  // below it that reach above it on their own.
  const int32_t first = cut.order[blocked];
  int32_t zone = cut.before_min[first - 1];
  if (cut.after_min[first + cut.size[blocked]] < zone)
    zone = cut.after_min[first + cut.size[blocked]];
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t c = blocked + dir_offset[d];
    if (cut.order[c] != 0 && cut.parent[c] == blocked && !hangs_on(blocked, c) &&
        cut.subtree_min[c] < zone)
      zone = cut.subtree_min[c];
  }
  return zone;
}

int32_t cut_map_sides(int32_t blocked, int32_t cell) {
  const int32_t piece = cut_map_piece(blocked, cell);
  int32_t sides = 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t y = blocked + dir_offset[d];
    if (cut.order[y] != 0 && cut_map_piece(blocked, y) == piece) sides |= 1 << d;
  }
  return sides;
}

int32_t cut_map_pieces(int32_t blocked) {
  int32_t pieces = cut.parent[blocked] >= 0 ? 1 : 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t c = blocked + dir_offset[d];
    if (cut.order[c] != 0 && cut.parent[c] == blocked && hangs_on(blocked, c)) ++pieces;
  }
  return pieces;
}

int32_t cut_map_label_pieces(int32_t x, int32_t y, int32_t* labels, int32_t own, int32_t next) {
  const cut_map_state& m = cut;
  const int32_t y_piece = cut_map_piece(x, y);
  int32_t pieces = 0;
  // The piece above x: every cell outside x's subtree, which is numbers first .. last - 1.
  int32_t above = 0;
  if (m.parent[x] >= 0) {
    above = y_piece < 0 ? own : next++;
    ++pieces;
  }
  const int32_t first = m.order[x];
  const int32_t last = first + m.size[x];
  for (int32_t i = 1; i < first; ++i) labels[m.cell_at[i]] = above;
  for (int32_t i = last; i <= m.count; ++i) labels[m.cell_at[i]] = above;
  // The subtrees of x's children follow each other in the numbering.
  for (int32_t i = first + 1; i < last;) {
    const int32_t child = m.cell_at[i];
    int32_t label = above;
    if (hangs_on(x, child)) {
      label = child == y_piece ? own : next++;
      ++pieces;
    }
    for (const int32_t end = i + m.size[child]; i < end; ++i) labels[m.cell_at[i]] = label;
  }
  return pieces;
}
