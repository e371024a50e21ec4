#include "thread_b/tunnel_tables.h"

#include "thread_b/reverse_copies.h"

namespace thread_b {

int32_t tunnel_mark[MAX_CELLS];
int32_t tunnel_exit[MAX_CELLS];

namespace {

// One scan line of corridor cells (a row, or a column with step w). Every run of two or
// more cells is marked; then either its box and goal cells are freed (a box may have to stop
// there) or, in an empty run, its middle cell, so a box can still be parked inside.
struct run_scanner {
  int32_t* run_map;
  int32_t step;
  int32_t start = 0;  // 0 = no open run (cell 0 is on the outer ring)
  bool holds_box_or_goal = false;

  void tunnel_cell(int32_t x) {
    if (start != 0) {
      tunnel_mark[x] = 1;
      tunnel_mark[x - step] = 1;
      run_map[x] = 1;
      run_map[x - step] = 1;
    } else {
      start = x;
    }
    if (work_board[x] == CELL_BOX || goal_map[x] != 0) holds_box_or_goal = true;
  }

  void other_cell(int32_t end) {
    if (start == 0) return;
    if (holds_box_or_goal) {
      for (int32_t c = start; c < end; c += step) {
        if (work_board[c] == CELL_BOX || goal_map[c] != 0) tunnel_mark[c] = 0;
      }
    } else {
      tunnel_mark[start + ((end - start) / step / 2) * step] = 0;
    }
    close();
  }

  void close() {
    start = 0;
    holds_box_or_goal = false;
  }
};

}  // namespace

void build_tunnel_tables() {
  const int32_t w = board_width;
  const int32_t rows = board_rows;
  int32_t run_map[MAX_CELLS];
  int32_t walls[MAX_CELLS];
  for (int32_t c = 0; c < cell_count; ++c) {
    tunnel_mark[c] = 0;
    tunnel_exit[c] = 0;
    run_map[c] = 0;
    walls[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  }

  // Cells on the outer ring have no neighbour beyond the grid, so they never count as
  // corridor cells (on a prepared board they are walls anyway).
  for (int32_t r = 0; r < rows; ++r) {
    run_scanner scan{run_map, 1};
    for (int32_t col = 0; col < w; ++col) {
      const int32_t x = r * w + col;
      const bool corridor = r > 0 && r < rows - 1 && walls[x] == CELL_FLOOR &&
                            walls[x - w] != CELL_FLOOR && walls[x + w] != CELL_FLOOR;
      if (corridor) {
        scan.tunnel_cell(x);
      } else {
        scan.other_cell(x);
      }
    }
  }
  for (int32_t col = 0; col < w; ++col) {
    run_scanner scan{run_map, w};
    for (int32_t r = 0; r < rows; ++r) {
      const int32_t x = r * w + col;
      const bool corridor = col > 0 && col < w - 1 && walls[x] == CELL_FLOOR &&
                            walls[x - 1] != CELL_FLOOR && walls[x + 1] != CELL_FLOOR;
      if (corridor) {
        scan.tunnel_cell(x);
      } else {
        scan.other_cell(x);
      }
    }
  }

  // Exits: a mouth opens into exactly one corridor; the exit is the first cell along it
  // where a box may stop.
  for (int32_t r = 1; r < rows - 1; ++r) {
    for (int32_t col = 1; col < w - 1; ++col) {
      const int32_t x = r * w + col;
      if (walls[x] != CELL_FLOOR) continue;
      const bool up = walls[x - w] != CELL_FLOOR, down = walls[x + w] != CELL_FLOOR;
      const bool left = walls[x - 1] != CELL_FLOOR, right = walls[x + 1] != CELL_FLOOR;
      int32_t found = 0;
      int32_t dir = 0;
      if (up != down && !left && !right) {
        if (walls[x - w + 1] != CELL_FLOOR && walls[x + w + 1] != CELL_FLOOR) { ++found; dir = 1; }
        if (walls[x - w - 1] != CELL_FLOOR && walls[x + w - 1] != CELL_FLOOR) { ++found; dir = 3; }
      } else if (!up && !down && left != right) {
        if (walls[x - w - 1] != CELL_FLOOR && walls[x - w + 1] != CELL_FLOOR) { ++found; dir = 0; }
        if (walls[x + w - 1] != CELL_FLOOR && walls[x + w + 1] != CELL_FLOOR) { ++found; dir = 2; }
      }
      if (found != 1) continue;
      const int32_t o = dir_offset[dir];
      const int32_t n = x + o;
      if (pull_start_mask[n] == 0) continue;
      int32_t e = n;
      while (run_map[e] != 0 && tunnel_mark[e] != 0) e += o;
      tunnel_exit[x] = e;
    }
  }
}

}  // namespace thread_b
