#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/move_string.h"
#include "board/board_model.h"
#include "run/portfolio/replay_check.h"
#include "support/test_support.h"

namespace {

void set_moves(const std::string& moves) {
  ASSERT_LE(moves.size(), size_t(MAX_SOLUTION_LETTERS));
  std::memcpy(solution_text, moves.data(), moves.size());
  solution_text[moves.size()] = '\0';
}

int32_t replay(const std::vector<std::string>& rows, const std::string& moves) {
  setup_grid(rows);
  set_moves(moves);
  return replay_check();
}

struct ReplayCase {
  const char* name;
  std::vector<std::string> rows;
  std::string moves;
  int32_t expected;
};

const std::vector<std::string> kCorridor = {"######", "#@$. #", "######"};
const std::vector<std::string> kColumn = {"#####", "# . #", "# $ #", "# @ #", "#####"};

}  // namespace

TEST(ReplayCheck, MoveRulesAndFinalPosition) {
  const std::vector<std::string> two_boxes = {"######", "#@$ .#", "#  $.#", "######"};
  const std::vector<std::string> gap = {"#######", "#@ $. #", "#######"};
  const std::vector<ReplayCase> cases = {
      {"empty string, every box on a goal", {"#####", "#@* #", "#####"}, "", 1},
      {"empty string, one box off its goal", {"#####", "#@*.#", "#  $#", "#####"}, "", 0},
      {"empty string on an unsolved level", kCorridor, "", 0},
      {"one push solves", kCorridor, "R", 1},
      {"vertical push solves", kColumn, "U", 1},
      {"walk around, then push", {"#####", "#   #", "# $.#", "#@  #", "#####"}, "uR", 1},
      {"walk then push", gap, "rR", 1},
      {"two boxes, walk between pushes", two_boxes, "RRldR", 1},
      {"two boxes, one left off its goal", two_boxes, "RRld", 0},
      {"walk letter into a box", kCorridor, "r", 0},
      {"walk letter into a box, vertical", kColumn, "u", 0},
      {"walk letter into the second box", two_boxes, "RRldr", 0},
      {"walk into a wall", kCorridor, "lR", 0},
      {"push letter with no box in front", gap, "R", 0},
      {"push a box into a wall", {"#####", "#.@$#", "#####"}, "R", 0},
      {"push a box into a box", {"#######", "#@$$..#", "#######"}, "R", 0},
      {"walking on after solving still passes", kCorridor, "Rl", 1},
      {"a bad step after solving fails", kCorridor, "Rll", 0},
      {"pushing the box past its goal fails", kCorridor, "RR", 0},
      // The goal under the player must be covered too once the player has left it.
      {"goal left empty by the player", {"#####", "#+$.#", "#####"}, "R", 0},
      {"unknown character after a solving push", kCorridor, "Rx", 0},
      {"line end after a solving push", kCorridor, "R\n", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(replay(c.rows, c.moves), c.expected) << c.name;
  }
}

TEST(ReplayCheck, ReadsTheLevelAsReadNotTheSearchBoard) {
  // A box frozen on a goal in the corner and a dead end on the right: the reader walls up
  // the frozen box and the driver the dead end, but the replay must still see a box on a
  // goal and floor.
  const std::vector<std::string> rows = {
      "#######",
      "#*    #",
      "#@$. ##",
      "#######",
  };
  setup_grid(rows);
  const int32_t frozen = cell_at(1, 1);
  board[frozen] = CELL_WALL;
  goal_map[frozen] = 0;
  board[cell_at(1, 5)] = CELL_WALL;

  set_moves("Rurrrl");  // solve, then wander into the walled-up dead end and back
  EXPECT_EQ(replay_check(), 1);
  set_moves("");
  EXPECT_EQ(replay_check(), 0);
  set_moves("u");  // the frozen box is still a box: walking into it fails
  EXPECT_EQ(replay_check(), 0);
}

TEST(ReplayCheck, ChangesNoGlobal) {
  setup_grid(kCorridor);
  std::vector<int32_t> before(level_cells, level_cells + cell_count);
  const int32_t start = replay_start;
  set_moves("R");
  EXPECT_EQ(replay_check(), 1);
  EXPECT_EQ(replay_check(), 1);  // a second run sees the same level
  EXPECT_EQ(std::vector<int32_t>(level_cells, level_cells + cell_count), before);
  EXPECT_EQ(replay_start, start);
}

TEST(ReplayCheck, FrozenBoxOnGoalAsTheReaderLeavesIt) {
  // The reader turns the cornered box on its goal into a wall on the search board; the
  // replay still finds a box on a goal there.
  ASSERT_EQ(load_level("#######\n#*    #\n#@$. ##\n#######\n"), 1);
  const int32_t frozen = cell_at(1, 1);
  ASSERT_EQ(board[frozen], CELL_WALL);
  ASSERT_EQ(level_cells[frozen], CELL_BOX_ON_GOAL);
  set_moves("R");
  EXPECT_EQ(replay_check(), 1);
  set_moves("Rurrrl");
  EXPECT_EQ(replay_check(), 1);
  set_moves("uR");
  EXPECT_EQ(replay_check(), 0);
}
