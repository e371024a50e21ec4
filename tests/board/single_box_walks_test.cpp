#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "support/test_support.h"

namespace {

// A board other than the level board, for the primitives that take the board to walk.
int32_t second_board[MAX_CELLS];

int32_t sides_map[MAX_CELLS];
// Parallel arrays: entry i of the walk has its box cell in rec_cells[i] and a player cell in
// rec_from[i]. What lies past the returned count is not part of the walk.
int32_t rec_cells[WALK_ENTRIES];
int32_t rec_from[WALK_ENTRIES];

// Scans in cell order, so with several boxes it would give the one with the lowest index; the
// grids that use it hold exactly one.
int32_t find_box() {
  for (int32_t c = 0; c < cell_count; ++c)
    if (board[c] == CELL_BOX) return c;
  return -1;
}

// One state of a walk: the box's cell, the smallest cell of the player's region, and the sides of
// the box that region touches. A cell can occur in two entries when the box splits the player's
// space.
struct Entry {
  int32_t cell, player, sides;
  bool operator==(const Entry&) const = default;
};

// Lets a failed vector comparison print readable entries. It has to stay in the namespace of
// Entry, where gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.cell << "," << e.player << "," << e.sides << "}";
}

// Copies the shared arrays, so the list stays valid after the next generator call. Comparing two
// such lists also checks order.
std::vector<Entry> target_list() {
  std::vector<Entry> out;
  for (int32_t i = 0; i < pull_target_count; ++i)
    out.push_back({pull_target_cell[i], pull_target_player[i], pull_target_sides[i]});
  return out;
}

// The board of the cell-by-cell check: the box starts at (2,2) with a wall to its right.
const std::vector<std::string> kSmallRoom = {
    "######",
    "#    #",
    "# $# #",
    "#@   #",
    "######",
};

TEST(GeneratePushes, SmallRoomEntriesInBreadthFirstOrder) {
  setup_grid(kSmallRoom);
  int32_t before[MAX_CELLS];
  std::memcpy(before, board, sizeof before);
  // A value no union of sides gives here: the walk must wipe it even from cells it never reaches,
  // where the check below expects 0.
  for (int c = 0; c < cell_count; ++c) sides_map[c] = 99;
  const int32_t box = cell_at(2, 2);
  ASSERT_EQ(generate_pushes(board, sides_map, box, player_start), 9);
  EXPECT_EQ(pull_target_count, 9);
  auto at = [](int r, int c) { return cell_at(r, c); };
  const int32_t U = SIDE_UP, R = SIDE_RIGHT, D = SIDE_DOWN, L = SIDE_LEFT;
  // Siblings follow the side order up, right, down, left. At (2,2) the player above pushes down to
  // (3,2) before the player below pushes up to (1,2); at (3,2) the right side gives (3,1), then
  // the left side gives (3,3).
  const std::vector<Entry> expected = {
      {at(2, 2), at(1, 1), U | D | L},
      {at(3, 2), at(1, 1), U | R | L},   // pushed down
      {at(1, 2), at(1, 1), R | D | L},   // pushed up
      {at(3, 1), at(1, 1), U | R},       // from (3,2) pushed left
      {at(3, 3), at(1, 1), R | L},       // from (3,2) pushed right
      {at(1, 1), at(1, 2), R | D},       // in the corner the player's zone starts at (1,2)
      {at(1, 3), at(1, 1), R | L},
      {at(3, 4), at(1, 1), U | L},
      {at(1, 4), at(1, 1), D | L},
  };
  EXPECT_EQ(target_list(), expected);
  EXPECT_EQ(push_sides_used, U | R | D | L);
  // The sides map is cleared first and holds the union per cell.
  for (int c = 0; c < cell_count; ++c) {
    int want = 0;
    for (const Entry& e : expected)
      if (e.cell == c) want |= e.sides;
    EXPECT_EQ(sides_map[c], want) << c;
  }
  EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);
}

TEST(PushClosure, SmallRoomRecordsTheCellThePlayerPushedFrom) {
  setup_grid(kSmallRoom);
  int32_t before[MAX_CELLS];
  std::memcpy(before, board, sizeof before);
  const int32_t box = cell_at(2, 2);
  ASSERT_EQ(push_closure(board, sides_map, box, player_start, rec_cells, rec_from), 9);
  auto at = [](int r, int c) { return cell_at(r, c); };
  // Pairs of box cell and player cell. After a push the player stands where the box was, so (3,1),
  // pushed from (3,2), records (3,2); the first entry records the player's start.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {at(2, 2), player_start}, {at(3, 2), at(2, 2)}, {at(1, 2), at(2, 2)},
      {at(3, 1), at(3, 2)},     {at(3, 3), at(3, 2)}, {at(1, 1), at(1, 2)},
      {at(1, 3), at(1, 2)},     {at(3, 4), at(3, 3)}, {at(1, 4), at(1, 3)},
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rec_cells[i], expected[i].first) << i;
    EXPECT_EQ(rec_from[i], expected[i].second) << i;
  }
  EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);

  // A closure walks the board it is given and leaves the level board alone.
  std::memcpy(second_board, board, sizeof second_board);
  // The level board now lacks the box while the copy still has it, so the closure gets a board
  // that differs from the global one and must still repeat the first result.
  board[box] = CELL_FLOOR;
  static int32_t cells2[WALK_ENTRIES], from2[WALK_ENTRIES], sides2[MAX_CELLS];
  ASSERT_EQ(push_closure(second_board, sides2, box, player_start, cells2, from2), 9);
  EXPECT_EQ(std::memcmp(cells2, rec_cells, 9 * sizeof(int32_t)), 0);
  EXPECT_EQ(std::memcmp(from2, rec_from, 9 * sizeof(int32_t)), 0);
  EXPECT_EQ(std::memcmp(sides2, sides_map, cell_count * sizeof(int32_t)), 0);
  EXPECT_EQ(std::memcmp(before, second_board, sizeof before), 0);
}

// The player is shut in at (1,1) and touches no side of the box at (1,5). The generators still
// return the start entry, with sides 0, while the closures return 0 entries.
TEST(SingleBoxWalks, UntouchableBox) {
  setup_grid({
      "#######",
      "#@#  $#",
      "#######",
  });
  int32_t before[MAX_CELLS];
  std::memcpy(before, board, sizeof before);
  const int32_t box = find_box();

  for (int c = 0; c < cell_count; ++c) sides_map[c] = 5;
  EXPECT_EQ(generate_pulls(board, sides_map, box, player_start), 1);
  EXPECT_EQ(target_list(), (std::vector<Entry>{{box, player_start, 0}}));
  for (int c = 0; c < cell_count; ++c) EXPECT_EQ(sides_map[c], 0);

  // A leftover value that the call must reset even though no push is possible.
  push_sides_used = 7;
  EXPECT_EQ(generate_pushes(board, sides_map, box, player_start), 1);
  EXPECT_EQ(target_list(), (std::vector<Entry>{{box, player_start, 0}}));
  EXPECT_EQ(push_sides_used, 0);

  // The closures give up at once and leave the sides map as it was.
  for (int c = 0; c < cell_count; ++c) sides_map[c] = 5;
  EXPECT_EQ(push_closure(board, sides_map, box, player_start, rec_cells, rec_from), 0);
  EXPECT_EQ(pull_closure(board, sides_map, box, player_start, rec_cells, rec_from), 0);
  EXPECT_EQ(pull_closure_scratch(board, sides_map, box, player_start), 0);
  std::memcpy(second_board, board, sizeof second_board);
  EXPECT_EQ(push_closure(second_board, sides_map, box, player_start, rec_cells, rec_from), 0);
  for (int c = 0; c < cell_count; ++c) EXPECT_EQ(sides_map[c], 5);
  EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);
}

// Cells of the walk, in order, as "r,c" strings, for a compact table.
std::vector<std::string> walk_cells(const int32_t* cells, int32_t n) {
  // Splits an index into row and column: with a board 10 wide, 13 becomes "1,3". It uses the
  // current board_width, so convert before setting up another grid.
  std::vector<std::string> out;
  for (int32_t i = 0; i < n; ++i)
    out.push_back(std::to_string(cells[i] / board_width) + "," +
                  std::to_string(cells[i] % board_width));
  return out;
}

struct LineCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> rows;
  bool pull;
  std::vector<std::string> cells;  // expected walk
};

// A case prints as its name, so that CTest's test names stay short and readable.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineWalks : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineWalks, CellsOrderAndCorridorSides) {
  const LineCase& lc = GetParam();
  setup_grid(lc.rows);
  int32_t before[MAX_CELLS];
  std::memcpy(before, board, sizeof before);
  const int32_t box = find_box();
  const int32_t n = lc.pull ? generate_pulls(board, sides_map, box, player_start)
                            : generate_pushes(board, sides_map, box, player_start);
  // Pushes are read from pull_target_cell too, as both generators fill it.
  EXPECT_EQ(walk_cells(pull_target_cell, n), lc.cells);
  // A horizontal one-wide corridor: only its two sides ever appear.
  for (int32_t i = 0; i < n; ++i)
    EXPECT_EQ(pull_target_sides[i] & ~(SIDE_LEFT | SIDE_RIGHT), 0) << i;
  const int32_t m = lc.pull ? pull_closure(board, sides_map, box, player_start, rec_cells, rec_from)
                            : push_closure(board, sides_map, box, player_start, rec_cells, rec_from);
  EXPECT_EQ(walk_cells(rec_cells, m), lc.cells);
  if (lc.pull) {
    // This variant takes no record arrays, so only its count can be compared.
    EXPECT_EQ(pull_closure_scratch(board, sides_map, box, player_start), m);
  }
  EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);
}

// In push_along the box goes from column 3 to 8, where the wall at 9 stops it. In pull_along the
// player steps from column 2 to 1 and draws the box to 2; the next pull would need column 0, a
// wall.
INSTANTIATE_TEST_SUITE_P(
    Corridor, LineWalks,
    ::testing::Values(
        LineCase{"push_along", {"##########", "#@ $     #", "##########"}, false,
                 {"1,3", "1,4", "1,5", "1,6", "1,7", "1,8"}},
        LineCase{"pull_along", {"##########", "#@ $     #", "##########"}, true,
                 {"1,3", "1,2"}},
        // Pulling needs the player's cell and one more behind it.
        LineCase{"pull_blocked_behind", {"######", "#@$  #", "######"}, true, {"1,2"}},
        LineCase{"push_with_one_free_cell", {"######", "#@$ ##", "######"}, false,
                 {"1,2", "1,3"}},
        LineCase{"push_blocked_in_front", {"######", "# @$##", "######"}, false, {"1,3"}},
        LineCase{"pull_with_two_free_cells", {"######", "# @$##", "######"}, true,
                 {"1,3", "1,2"}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// For a pull the recorded cell is where the player stands afterwards, one beyond the box. With the
// box at column 2 and the player at 3, stepping back to 4 brings the box to 3 and records 4.
TEST(PullClosure, RecordsTheCellThePlayerStepsBackTo) {
  setup_grid({
      "#######",
      "#     #",
      "#######",
  });
  // The grid has no box or player: the box is written straight to the board and the player's cell
  // is passed to each call.
  const int32_t box = cell_at(1, 2);
  board[box] = CELL_BOX;
  const int32_t player = cell_at(1, 3);
  ASSERT_EQ(pull_closure(board, sides_map, box, player, rec_cells, rec_from), 3);
  EXPECT_EQ(walk_cells(rec_cells, 3), (std::vector<std::string>{"1,2", "1,3", "1,4"}));
  EXPECT_EQ(walk_cells(rec_from, 3), (std::vector<std::string>{"1,3", "1,4", "1,5"}));
  EXPECT_EQ(sides_map[cell_at(1, 2)], SIDE_RIGHT);
  EXPECT_EQ(sides_map[cell_at(1, 4)], SIDE_RIGHT);

  // The generator names the player's region by its smallest cell instead.
  ASSERT_EQ(generate_pulls(board, sides_map, box, player), 3);
  // These cells equal the recorded ones only because, in a corridor, the region right of the box
  // begins at the cell next to it.
  EXPECT_EQ(target_list(), (std::vector<Entry>{{cell_at(1, 2), cell_at(1, 3), SIDE_RIGHT},
                                               {cell_at(1, 3), cell_at(1, 4), SIDE_RIGHT},
                                               {cell_at(1, 4), cell_at(1, 5), SIDE_RIGHT}}));
}

TEST(SingleBoxWalks, BoxInDoorwaySplitsPlayerSpace) {
  // Two rooms joined by the doorway (2,4): with the box in it, the player is on one side.
  setup_grid({
      "#########",
      "#   #   #",
      "# $     #",
      "#   #   #",
      "#########",
  });
  const int32_t box = find_box();
  for (int pull = 0; pull < 2; ++pull) {
    SCOPED_TRACE(pull ? "pulls" : "pushes");
    const int32_t n = pull ? generate_pulls(board, sides_map, box, cell_at(1, 1))
                           : generate_pushes(board, sides_map, box, cell_at(1, 1));
    std::map<int32_t, std::vector<int32_t>> by_cell;
    for (int32_t i = 0; i < n; ++i) by_cell[pull_target_cell[i]].push_back(pull_target_sides[i]);
    // Separate entries for one cell stand for separate player regions, which share no cell, so
    // their side bits must not overlap and together must give the sides map.
    for (auto& [cell, list] : by_cell) {
      int32_t seen = 0;
      for (int32_t s : list) {
        EXPECT_NE(s, 0) << cell;
        EXPECT_EQ(seen & s, 0) << "overlapping sides at " << cell;
        seen |= s;
      }
      EXPECT_EQ(sides_map[cell], seen) << cell;
    }
    // In the doorway the player is either in the left room or in the right one.
    std::vector<int32_t> doorway = by_cell[cell_at(2, 4)];
    // The two regions may turn up in either order. The expected list puts right first, which
    // relies on SIDE_RIGHT being numerically below SIDE_LEFT.
    std::sort(doorway.begin(), doorway.end());
    EXPECT_EQ(doorway, (std::vector<int32_t>{SIDE_RIGHT, SIDE_LEFT}));
    // A box at (2,5) plugs the doorway from the right: the left room touches only its left side,
    // the right room the others.
    EXPECT_EQ(by_cell[cell_at(2, 5)].size(), 2u);
  }
}

TEST(SingleBoxWalks, BoardRestoredWhenStartingBesideWalls) {
  // The walk empties the box's start cell; it must hold the box again afterwards even when
  // the box ends far from it.
  setup_grid({
      "#######",
      "#@$   #",
      "#######",
  });
  const int32_t box = find_box();
  // Columns 2, 3, 4 and 5, the start included.
  ASSERT_EQ(generate_pushes(board, sides_map, box, player_start), 4);
  EXPECT_EQ(board[box], CELL_BOX);
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(board[cell_at(1, c)], CELL_FLOOR);
}

TEST(Closures, AgreeWithTheGeneratorsOnRandomBoards) {
  // The generators fill the player's region for every entry; the closures must find the same
  // entries, in the same order, with the same side bits.
  std::mt19937 rng(7031);
  // The seed is fixed, but this distribution may give other numbers under another standard
  // library, so no exact counts are expected below.
  std::uniform_int_distribution<int> pick(0, 99);
  static int32_t gen_sides[MAX_CELLS];
  int compared = 0;
  for (int round = 0; round < 150; ++round) {
    // Sizes include the outer wall: 7 to 9 rows and 8 to 12 columns, 15 shapes that come up 10
    // times each in 150 rounds.
    const int rows = 7 + round % 3, columns = 8 + round % 5;
    std::vector<std::string> grid(rows, std::string(columns, '#'));
    for (int r = 1; r < rows - 1; ++r)
      for (int c = 1; c < columns - 1; ++c) {
        const int v = pick(rng);
        // Roughly 18% walls, 12% boxes and 70% floor. No player is drawn; one is picked from the
        // free cells later.
        grid[r][c] = v < 18 ? '#' : v < 30 ? '$' : ' ';
      }
    setup_grid(grid);
    std::vector<int32_t> boxes, free_cells;
    for (int32_t c = 0; c < cell_count; ++c) {
      if (board[c] == CELL_BOX) boxes.push_back(c);
      if (board[c] == CELL_FLOOR) free_cells.push_back(c);
    }
    // Without a free cell the modulo below would divide by zero.
    if (boxes.empty() || free_cells.empty()) continue;
    int32_t before[MAX_CELLS];
    std::memcpy(before, board, sizeof before);
    // Each box is walked in turn while the others stay put as obstacles.
    for (int32_t box : boxes) {
      const int32_t player = free_cells[rng() % free_cells.size()];
      for (int pull = 0; pull < 2; ++pull) {
        SCOPED_TRACE(testing::Message() << "round " << round << " box " << box << " player "
                                        << player << (pull ? " pulls" : " pushes"));
        const int32_t n = pull ? generate_pulls(board, gen_sides, box, player)
                               : generate_pushes(board, gen_sides, box, player);
        // Kept as a copy, apart from the closure's own arrays, for the comparison below.
        const std::vector<Entry> generated = target_list();
        const int32_t m = pull ? pull_closure(board, sides_map, box, player, rec_cells, rec_from)
                               : push_closure(board, sides_map, box, player, rec_cells, rec_from);
        ASSERT_EQ(std::memcmp(before, board, sizeof before), 0);
        // The closure leaves the cut map of its board with the box lifted, around the box.
        static int32_t lifted_region[MAX_CELLS];
        std::memset(lifted_region, 0, sizeof lifted_region);
        board[box] = CELL_FLOOR;
        zone_fill(board, lifted_region, box);
        board[box] = CELL_BOX;
        // Reads what the latest closure left behind, so this must run before the next one. It
        // comes ahead of the skip below because it must hold for untouchable boxes too.
        for (int32_t c = 0; c < cell_count; ++c)
          ASSERT_EQ(cut_map_holds(c), lifted_region[c] != 0) << c;
        // An untouchable box gives one generator entry but no closure entries, so the counts would
        // differ by design.
        if (generated[0].sides == 0) {
          EXPECT_EQ(m, 0);
          continue;
        }
        ASSERT_EQ(m, n);
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(rec_cells[i], generated[i].cell) << i;
        for (int32_t c = 0; c < cell_count; ++c) EXPECT_EQ(sides_map[c], gen_sides[c]) << c;
        ++compared;
      }
    }
  }
  // Keeps the test from passing with nearly everything skipped. A box adds at most two
  // comparisons, one per direction, so more than 100 touchable boxes are needed.
  EXPECT_GT(compared, 200);
}

}  // namespace
