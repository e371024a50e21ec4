#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/region_fills.h"
#include "support/test_support.h"

namespace {

// A board other than the level board, for the primitives that take the board to walk.
int32_t second_board[MAX_CELLS];

// Shared by the tests and added to by zone_fill, so it must be zeroed before a fill whose marks
// are counted or compared on their own.
int32_t mark[MAX_CELLS];
int32_t dist[MAX_CELLS];

// Stops at cell_count, so entries beyond the current grid are not counted. Barriers set by hand
// count like filled cells.
int count_marked(const int32_t* m) {
  int n = 0;
  for (int c = 0; c < cell_count; ++c) n += m[c] != 0;
  return n;
}

// The two open cells in row 1 touch the player's cell only at its corners, so a fill that stepped
// diagonally would mark 3 cells instead of 1.
TEST(ZoneFill, EnclosedStartMarksOnlyItself) {
  setup_grid({
      "#####",
      "# # #",
      "##@##",
      "#####",
  });
  std::memset(mark, 0, sizeof mark);
  EXPECT_EQ(zone_fill(board, mark, player_start), player_start);
  EXPECT_EQ(count_marked(mark), 1);
  EXPECT_EQ(mark[player_start], 1);
}

TEST(ZoneFill, ReturnsSmallestCellOfRegionAndStopsAtBlocks) {
  setup_grid({
      "#######",
      "#  #  #",
      "#  $ @#",
      "#######",
  });
  std::memset(mark, 0, sizeof mark);
  // The box seals the left room off; the zone is the top-left cell of the right room.
  EXPECT_EQ(zone_fill(board, mark, player_start), cell_at(1, 4));
  // Two columns by two rows right of the box and the wall above it, 4 cells.
  EXPECT_EQ(count_marked(mark), 4);
  EXPECT_EQ(mark[cell_at(1, 1)], 0);
  EXPECT_EQ(mark[cell_at(2, 3)], 0);

  // A fill started on the box itself passes through it into both rooms.
  std::memset(mark, 0, sizeof mark);
  // The start is entered without looking at what stands on it. That gives 4 cells on the left, the
  // box and 4 on the right, 9 in all, and the smallest is now in the left room.
  EXPECT_EQ(zone_fill(board, mark, cell_at(2, 3)), cell_at(1, 1));
  EXPECT_EQ(count_marked(mark), 9);
}

TEST(ZoneFill, PremarkedCellsAreBarriersAndRegionsAccumulate) {
  setup_grid({
      "#######",
      "#     #",
      "#######",
  });
  std::memset(mark, 0, sizeof mark);
  mark[cell_at(1, 3)] = 1;
  // Only the unmarked part right of the barrier; the barrier is not the zone.
  EXPECT_EQ(zone_fill(board, mark, cell_at(1, 5)), cell_at(1, 4));
  EXPECT_EQ(mark[cell_at(1, 2)], 0);
  // The barrier itself plus columns 4 and 5.
  EXPECT_EQ(count_marked(mark), 3);
  // A second region goes into the same array; earlier marks stay.
  EXPECT_EQ(zone_fill(board, mark, cell_at(1, 2)), cell_at(1, 1));
  EXPECT_EQ(count_marked(mark), 5);
  // Starting on a marked cell enters nothing new.
  EXPECT_EQ(zone_fill(board, mark, cell_at(1, 5)), cell_at(1, 5));
  EXPECT_EQ(count_marked(mark), 5);
}

TEST(CutMap, AgreesWithZoneFillsOnRandomBoards) {
  // Every answer of the map is checked against a fill on the board with that cell blocked.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 120; ++round) {
    setup_grid(random_rooms(rng, 7 + round % 3, 9 + round % 4, 22, 12));
    std::vector<int32_t> free_cells;
    for (int32_t c = 0; c < cell_count; ++c)
      if (board[c] == CELL_FLOOR) free_cells.push_back(c);
    if (free_cells.empty()) continue;
    const int32_t start = free_cells[rng() % free_cells.size()];
    cut_map_build(board, start);
    std::memset(mark, 0, sizeof mark);
    zone_fill(board, mark, start);
    std::vector<int32_t> region;
    for (int32_t c = 0; c < cell_count; ++c) {
      ASSERT_EQ(cut_map_holds(c), mark[c] != 0) << "round " << round << " cell " << c;
      if (mark[c] != 0) region.push_back(c);
    }
    int32_t blocked_board[MAX_CELLS];
    for (int32_t x : region) {
      std::memcpy(blocked_board, board, sizeof blocked_board);
      blocked_board[x] = CELL_BOX;
      // Pieces of the region without x, each named by its first cell.
      int32_t piece_of[MAX_CELLS] = {};
      int32_t pieces = 0;
      for (int32_t y : region) {
        if (y == x || piece_of[y] != 0) continue;
        std::memset(mark, 0, sizeof mark);
        const int32_t zone = zone_fill(blocked_board, mark, y);
        ++pieces;
        int32_t sides = 0;
        for (int32_t d = 0; d < 4; ++d)
          if (mark[x + dir_offset[d]] != 0) sides |= 1 << d;
        for (int32_t c : region)
          if (mark[c] != 0) piece_of[c] = y;
        EXPECT_EQ(cut_map_zone(x, y), zone) << "round " << round << " x " << x << " y " << y;
        EXPECT_EQ(cut_map_sides(x, y), sides) << "round " << round << " x " << x << " y " << y;
      }
      EXPECT_EQ(cut_map_pieces(x), pieces) << "round " << round << " x " << x;
      if (region.size() > 1) {
        const int32_t y = region[0] != x ? region[0] : region[1];
        int32_t labels[MAX_CELLS] = {};
        ASSERT_EQ(cut_map_label_pieces(x, y, labels, 7, 20), pieces) << "round " << round;
        EXPECT_EQ(labels[x], 0);
        for (int32_t c : region) {
          if (c == x) continue;
          EXPECT_EQ(labels[c] == 7, piece_of[c] == piece_of[y]) << "round " << round << " " << c;
          EXPECT_TRUE(labels[c] == 7 || (labels[c] >= 20 && labels[c] < 20 + pieces - 1));
          for (int32_t z : region) {
            if (z != x) {
              ASSERT_EQ(labels[c] == labels[z], piece_of[c] == piece_of[z]);
            }
          }
        }
      }
      for (int32_t y : region) {
        if (y == x) continue;
        for (int32_t z : region) {
          if (z == x) continue;
          ASSERT_EQ(cut_map_piece(x, y) == cut_map_piece(x, z), piece_of[y] == piece_of[z])
              << "round " << round << " x " << x << " y " << y << " z " << z;
        }
        EXPECT_EQ(cut_map_zone(x, y), cut_map_zone(x, piece_of[y]));
      }
    }
  }
}

TEST(RingSplits, ACellThatSplitsNoRingLeavesItsRegionWhole) {
  // Whenever the ring says no split, blocking the cell must leave the rest of its region
  // one piece; and a cell whose blocking cuts the region must say split.
  std::mt19937 rng(20250117);
  int32_t blocked_board[MAX_CELLS];
  int checked = 0, cut = 0;
  for (int round = 0; round < 150; ++round) {
    setup_grid(random_rooms(rng, 7 + round % 3, 9 + round % 4, 22, 12));
    for (int32_t x = 0; x < cell_count; ++x) {
      if (board[x] != CELL_FLOOR) continue;
      std::memset(mark, 0, sizeof mark);
      zone_fill(board, mark, x);
      const int region = count_marked(mark);
      if (region < 2) continue;
      std::memcpy(blocked_board, board, sizeof blocked_board);
      blocked_board[x] = CELL_BOX;
      int32_t y = -1;
      for (int32_t d = 0; d < 4 && y < 0; ++d)
        if (board[x + dir_offset[d]] == CELL_FLOOR) y = x + dir_offset[d];
      std::memset(mark, 0, sizeof mark);
      zone_fill(blocked_board, mark, y);
      const bool whole = count_marked(mark) == region - 1;
      if (!ring_splits(board, x)) {
        EXPECT_TRUE(whole) << "round " << round << " cell " << x;
      }
      if (!whole) {
        EXPECT_TRUE(ring_splits(board, x)) << "round " << round << " cell " << x;
        ++cut;
      }
      ++checked;
    }
  }
  EXPECT_GT(cut, 0);
  EXPECT_GT(checked, cut);
}

TEST(ZoneAfterPush, AnyAnswerIsTheFillsAndSomeAreGiven) {
  // Every push of a box from the player's region: whenever an answer is given, the region
  // after the push is the one before less the box's new cell and with its old one, and the
  // answer its smallest cell, as a fill finds.
  std::mt19937 rng(4471);
  int32_t before[MAX_CELLS];
  int answered = 0, refused = 0;
  for (int round = 0; round < 150; ++round) {
    setup_grid(random_rooms(rng, 7 + round % 3, 9 + round % 4, 18, 24));
    for (int32_t x = 0; x < cell_count; ++x) {
      if (board[x] != CELL_BOX) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t from = x - dir_offset[d], to = x + dir_offset[d];
        if (board[from] != CELL_FLOOR || board[to] != CELL_FLOOR) continue;
        std::memset(before, 0, sizeof before);
        const int32_t zone = zone_fill(board, before, from);
        int32_t second = MAX_CELLS;
        for (int32_t c = 0; c < cell_count; ++c)
          if (before[c] != 0 && c != zone && c < second) second = c;
        board[x] = CELL_FLOOR;
        board[to] = CELL_BOX;
        const int32_t got = zone_after_push(board, before, x, to, zone, second);
        std::memset(mark, 0, sizeof mark);
        const int32_t filled = zone_fill(board, mark, x);
        if (got >= 0) {
          ++answered;
          EXPECT_EQ(got, filled) << "round " << round << " box " << x << " to " << to;
          for (int32_t c = 0; c < cell_count; ++c) {
            const bool expected = c == x || (before[c] != 0 && c != to);
            ASSERT_EQ(mark[c] != 0, expected) << "round " << round << " box " << x << " to " << to << " cell " << c;
          }
        } else {
          ++refused;
        }
        board[to] = CELL_FLOOR;
        board[x] = CELL_BOX;
      }
    }
  }
  EXPECT_GT(answered, 500);
  EXPECT_GT(refused, 100);
}

TEST(DistanceFill, EnclosedStartHoldsOne) {
  setup_grid({
      "#####",
      "#@# #",
      "#####",
  });
  // Junk beforehand shows that the fill writes every cell of the grid itself, with 0 for those not
  // reached, so callers need not clear the array.
  for (int c = 0; c < cell_count; ++c) dist[c] = 77;
  EXPECT_EQ(distance_fill(board, dist, player_start), 1);
  for (int c = 0; c < cell_count; ++c) EXPECT_EQ(dist[c], c == player_start ? 1 : 0) << c;
}

TEST(DistanceFill, CountsStepsFromOneAroundBlocks) {
  setup_grid({
      "######",
      "#@ $ #",
      "#  # #",
      "#    #",
      "######",
  });
  for (int c = 0; c < cell_count; ++c) dist[c] = -5;
  // The result is the number of cells reached, not the longest distance, which is 8 here.
  EXPECT_EQ(distance_fill(board, dist, player_start), 10);
  const std::vector<std::vector<int>> expected = {
      {0, 0, 0, 0, 0, 0},
      {0, 1, 2, 0, 8, 0},
      {0, 2, 3, 0, 7, 0},
      {0, 3, 4, 5, 6, 0},
      {0, 0, 0, 0, 0, 0},
  };
  for (int r = 0; r < board_rows; ++r)
    for (int c = 0; c < board_width; ++c)
      EXPECT_EQ(dist[cell_at(r, c)], expected[r][c]) << r << "," << c;
}

TEST(LabelFill, ReadsWorkBoardAndRespectsExistingLabels) {
  setup_grid({
      "#######",
      "#     #",
      "# ### #",
      "#     #",
      "#######",
  });
  std::memcpy(second_board, board, sizeof second_board);
  second_board[cell_at(1, 3)] = CELL_BOX;
  // Only second_board blocks: a box on the level board is passed through.
  board[cell_at(3, 3)] = CELL_BOX;
  static int32_t label[MAX_CELLS];
  std::memset(label, 0, sizeof label);
  // A foreign label is a barrier: the fill comes along the bottom row to column 5 but cannot climb
  // past it, so the top right stays 0.
  label[cell_at(2, 5)] = 9;

  label_fill(second_board, label, cell_at(1, 1), 4);
  const std::vector<std::string> expected = {
      "       ",
      " 44    ",
      " 4   9 ",
      " 44444 ",
      "       ",
  };
  for (int r = 0; r < board_rows; ++r)
    for (int c = 0; c < board_width; ++c) {
      char ch = expected[r][c];
      int want = ch == ' ' ? 0 : ch - '0';
      EXPECT_EQ(label[cell_at(r, c)], want) << r << "," << c;
    }
}

TEST(LabelFill, BlockedStartTakesTheLabel) {
  setup_grid({
      "#####",
      "# $ #",
      "#####",
  });
  std::memcpy(second_board, board, sizeof second_board);
  static int32_t label[MAX_CELLS];
  std::memset(label, 0, sizeof label);
  label_fill(second_board, label, cell_at(1, 2), 3);
  EXPECT_EQ(label[cell_at(1, 1)], 3);
  EXPECT_EQ(label[cell_at(1, 2)], 3);
  EXPECT_EQ(label[cell_at(1, 3)], 3);
  EXPECT_EQ(count_marked(label), 3);
}

// The plain verdict is 0 for a box that can move, 1 for one frozen with a box off its goal
// involved, and 2 when the frozen boxes it sees are all on goals. The flagged test answers only 0
// or 1 and reports the goal part through the global.
struct FreezeBox {
  int row, col;
  int plain;    // freeze_test
  int flagged;  // freeze_test_flagged
  int flag;     // frozen_off_goal after the flagged test, cleared before
};

struct FreezeCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> rows;
  std::vector<FreezeBox> boxes;
};

// A case prints as its name, so that CTest's test names stay short and readable.
void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }

class FreezeTable : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(FreezeTable, VerdictAndBoardRestored) {
  const FreezeCase& fc = GetParam();
  setup_grid(fc.rows);
  int32_t before[MAX_CELLS];
  std::memcpy(before, board, sizeof before);
  for (const FreezeBox& b : fc.boxes) {
    const int32_t x = cell_at(b.row, b.col);
    SCOPED_TRACE(::testing::Message() << "box " << b.row << "," << b.col);
    EXPECT_EQ(freeze_test(board, x), b.plain);
    // The whole array is compared after each call, since callers go on using the board and a box
    // left changed would spoil the next verdict.
    EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);
    frozen_off_goal = 0;
    EXPECT_EQ(freeze_test_flagged(board, x), b.flagged);
    EXPECT_EQ(frozen_off_goal, b.flag);
    EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Freeze, FreezeTable,
    ::testing::Values(
        FreezeCase{"pair_on_wall_off_goals",
                   {"#######", "#  $$ #", "#     #", "#######"},
                   {{1, 3, 1, 1, 1}, {1, 4, 1, 1, 1}}},
        FreezeCase{"pair_on_wall_on_goals",
                   {"#######", "#  ** #", "#     #", "#######"},
                   {{1, 3, 2, 1, 0}, {1, 4, 2, 1, 0}}},
        FreezeCase{"pair_on_wall_mixed",
                   {"#######", "#  *$ #", "#     #", "#######"},
                   {{1, 3, 1, 1, 1}, {1, 4, 1, 1, 1}}},
        // The corner holds its box alone, so the goal box does not look at its neighbour.
        FreezeCase{"pair_in_corner_mixed",
                   {"######", "#*$  #", "#    #", "######"},
                   {{1, 1, 2, 1, 0}, {1, 2, 1, 1, 1}}},
        FreezeCase{"doorway",
                   {"#####", "## ##", "##$##", "## ##", "#####"},
                   {{2, 2, 0, 0, 0}}},
        FreezeCase{"along_wall_free_axis",
                   {"#####", "# $ #", "#   #", "#####"},
                   {{1, 2, 0, 0, 0}}},
        FreezeCase{"block_2x2_open",
                   {"######", "#    #", "# $$ #", "# $$ #", "#    #", "######"},
                   {{2, 2, 1, 1, 1}, {2, 3, 1, 1, 1}, {3, 2, 1, 1, 1}, {3, 3, 1, 1, 1}}},
        FreezeCase{"block_2x2_on_goals",
                   {"######", "#    #", "# ** #", "# ** #", "#    #", "######"},
                   {{2, 2, 2, 1, 0}, {2, 3, 2, 1, 0}, {3, 2, 2, 1, 0}, {3, 3, 2, 1, 0}}},
        FreezeCase{"block_2x2_one_off_goal",
                   {"######", "#    #", "# ** #", "# *$ #", "#    #", "######"},
                   {{2, 2, 1, 1, 1}, {3, 3, 1, 1, 1}}},
        FreezeCase{"pair_in_open_floor",
                   {"######", "#    #", "# $$ #", "#    #", "######"},
                   {{2, 2, 0, 0, 0}, {2, 3, 0, 0, 0}}}),
    [](const ::testing::TestParamInfo<FreezeCase>& info) { return std::string(info.param.name); });

TEST(FreezeTestFlagged, SideBNotExaminedOnceSideAHolds) {
  // The middle box is held vertically by the box below it (side a), so the frozen box
  // above it, off its goal, is never looked at.
  setup_grid({
      "#####",
      "## ##",
      "##$##",
      "##*##",
      "##*##",
      "## ##",
      "#####",
  });
  const int32_t middle = cell_at(3, 2);
  // The middle box is on a goal, so this 1 rather than 2 comes from the box above: the plain test
  // does look at it.
  EXPECT_EQ(freeze_test(board, middle), 1);
  frozen_off_goal = 0;
  EXPECT_EQ(freeze_test_flagged(board, middle), 1);
  EXPECT_EQ(frozen_off_goal, 0);
  // From the top box itself the flag is raised.
  EXPECT_EQ(freeze_test_flagged(board, cell_at(2, 2)), 1);
  EXPECT_EQ(frozen_off_goal, 1);
  // The flag is never cleared by the test: the bottom box sees only goal boxes.
  EXPECT_EQ(freeze_test_flagged(board, cell_at(4, 2)), 1);
  EXPECT_EQ(frozen_off_goal, 1);
  frozen_off_goal = 0;
  EXPECT_EQ(freeze_test_flagged(board, cell_at(4, 2)), 1);
  EXPECT_EQ(frozen_off_goal, 0);
}

TEST(FreezeTest, OtherNonZeroValuesHoldOnlyForThePlainTest) {
  setup_grid({
      "#####",
      "## ##",
      "##$##",
      "## ##",
      "#####",
  });
  // A value that is neither wall nor box, put right above the box. The plain test takes it as
  // something that holds the box, the flagged test does not.
  board[cell_at(1, 2)] = 5;
  EXPECT_EQ(freeze_test(board, cell_at(2, 2)), 1);
  EXPECT_EQ(freeze_test_flagged(board, cell_at(2, 2)), 0);
  EXPECT_EQ(board[cell_at(2, 2)], CELL_BOX);
  EXPECT_EQ(board[cell_at(1, 2)], 5);
}

}  // namespace
