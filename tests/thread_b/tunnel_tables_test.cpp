#include "thread_b/tunnel_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "support/test_support.h"
#include "thread_b/reverse_copies.h"

using namespace thread_b;

namespace {

using Grid = std::vector<std::string>;

Grid transpose(const Grid& rows) {
  Grid out(rows[0].size(), std::string(rows.size(), '#'));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) out[c][r] = rows[r][c];
  }
  return out;
}

// Lays out the grid (transposed for the vertical case), with every free cell able to reach
// a start cell, and builds the tables.
void build(const Grid& rows, bool vertical) {
  setup_grid(vertical ? transpose(rows) : rows);
  for (int32_t c = 0; c < cell_count; ++c) {
    work_board[c] = board[c];
    pull_start_mask[c] = board[c] == CELL_WALL ? 0 : 1;
  }
  build_tunnel_tables();
}

// (row, column) of the horizontal drawing, mapped into the built grid.
int32_t at(int row, int col, bool vertical) { return vertical ? cell_at(col, row) : cell_at(row, col); }

std::set<int32_t> marked_cells() {
  std::set<int32_t> out;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (tunnel_mark[c] != 0) out.insert(c);
  }
  return out;
}

std::map<int32_t, int32_t> exits() {
  std::map<int32_t, int32_t> out;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (tunnel_exit[c] != 0) out[c] = tunnel_exit[c];
  }
  return out;
}

// A corridor of `length` cells along row 1 (columns 3 ..), with two-wide rooms at both ends
// and an open room below; `inside` holds what stands in the corridor, if anything.
Grid corridor_level(int length, const std::string& inside = "") {
  std::string top(length + 6, '#');
  std::string row1 = "#  " + (inside.empty() ? std::string(length, ' ') : inside) + "  #";
  std::string row2 = "#  " + std::string(length, '#') + "  #";
  std::string open = "#" + std::string(length + 4, ' ') + "#";
  return {top, row1, row2, open, open, top};
}

struct corridor_case {
  int length;
  std::string inside;
  std::vector<int> marked;  // positions along the corridor
  int left_exit;            // where the mouth before the corridor leads
  int right_exit;           // where the mouth after it leads
};

TEST(TunnelTables, CorridorsInBothOrientations) {
  const corridor_case cases[] = {
      {5, "", {0, 1, 3, 4}, 2, 2},       // the middle stays free to park a box
      {2, "", {0}, 1, 1},                // two cells: the second is the middle
      {1, "", {}, 0, 0},                 // one cell is no run at all
      {4, "", {0, 1, 3}, 2, 2},
      {5, " .   ", {0, 2, 3, 4}, 1, 1},  // a goal keeps only its own cell free
      {5, " . $ ", {0, 2, 4}, 1, 3},     // boxes count like goals
  };
  for (bool vertical : {false, true}) {
    for (const corridor_case& k : cases) {
      SCOPED_TRACE("length " + std::to_string(k.length) + " '" + k.inside + "'" +
                   (vertical ? " vertical" : " horizontal"));
      build(corridor_level(k.length, k.inside), vertical);
      std::set<int32_t> want_marked;
      for (int pos : k.marked) want_marked.insert(at(1, 3 + pos, vertical));
      EXPECT_EQ(marked_cells(), want_marked);
      const std::map<int32_t, int32_t> want_exits = {
          {at(1, 2, vertical), at(1, 3 + k.left_exit, vertical)},
          {at(1, 3 + k.length, vertical), at(1, 3 + k.right_exit, vertical)}};
      EXPECT_EQ(exits(), want_exits);
    }
  }
}

TEST(TunnelTables, MouthBetweenTwoCorridorsHasNoExit) {
  build({
            "#################",
            "#               #",
            "#  ##### #####  #",
            "#               #",
            "#               #",
            "#################",
        },
        false);
  const std::set<int32_t> want_marked = {cell_at(1, 3),  cell_at(1, 4),  cell_at(1, 6),
                                         cell_at(1, 7),  cell_at(1, 9),  cell_at(1, 10),
                                         cell_at(1, 12), cell_at(1, 13)};
  EXPECT_EQ(marked_cells(), want_marked);
  // (1, 8) opens into both corridors, so it has none; the outer mouths keep theirs.
  const std::map<int32_t, int32_t> want_exits = {{cell_at(1, 2), cell_at(1, 5)},
                                                 {cell_at(1, 14), cell_at(1, 11)}};
  EXPECT_EQ(exits(), want_exits);
}

TEST(TunnelTables, NoExitWhereTheFirstCorridorCellCannotReachAStart) {
  setup_grid(corridor_level(5));
  for (int32_t c = 0; c < cell_count; ++c) {
    work_board[c] = board[c];
    pull_start_mask[c] = board[c] == CELL_WALL ? 0 : 1;
  }
  pull_start_mask[cell_at(1, 3)] = 0;
  build_tunnel_tables();
  const std::map<int32_t, int32_t> want_exits = {{cell_at(1, 8), cell_at(1, 5)}};  // other mouth
  EXPECT_EQ(exits(), want_exits);
}

}  // namespace
