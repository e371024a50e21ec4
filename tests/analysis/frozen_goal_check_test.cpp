#include "analysis/frozen_goal_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/level_scaling.h"
#include "board/board_model.h"
#include "support/test_support.h"

namespace {

// The box on the goal in the corridor's bend shuts the left goal off from the other box.
const std::vector<std::string> kBend = {
    "######",
    "#.  *#",
    "#### #",
    "#  $ #",
    "# @  #",
    "######",
};

// The same bend with the second goal in the lower room, where the other box still gets.
const std::vector<std::string> kBendOpen = {
    "######",
    "#   *#",
    "#### #",
    "# $ .#",
    "# @  #",
    "######",
};

TEST(FrozenGoalCheck, Verdicts) {
  struct Case {
    const std::vector<std::string>* level;
    int row, column;  // the pushed box
    int dead;         // dead-map value under it
    int expected;
    const char* what;
  };
  const Case cases[] = {
      {&kBend, 1, 4, 1, 1, "frozen on a goal, the other box cut from every goal left"},
      {&kBend, 1, 4, 0, 0, "frozen on a goal free of the dead map: no matching"},
      {&kBendOpen, 1, 4, 1, 0, "frozen on a goal, the other box still reaches a goal"},
      {&kBend, 4, 4, 0, 1, "pushed into a corner off a goal"},
      {&kBend, 3, 3, 1, 0, "a box that can still move"},
  };
  for (const Case& k : cases) {
    setup_grid(*k.level);
    const int x = cell_at(k.row, k.column);
    if (board[x] != CELL_BOX) {
      // Move the drawn box at (1, 4) to the case's cell.
      board[cell_at(1, 4)] = CELL_FLOOR;
      board[x] = CELL_BOX;
    }
    static int32_t dead[MAX_CELLS];
    for (int32_t c = 0; c < cell_count; ++c) dead[c] = 0;
    dead[x] = k.dead;
    const int32_t before[2] = {board[x], board[cell_at(3, 3)]};
    EXPECT_EQ(frozen_goal_check(board, dead, x, player_start), k.expected) << k.what;
    EXPECT_EQ(board[x], before[0]) << k.what;
    EXPECT_EQ(board[cell_at(3, 3)], before[1]) << k.what;
  }
}

TEST(LevelScaling, ScalesTheListedCellsOnly) {
  struct Case {
    std::vector<int32_t> values;
    std::vector<int32_t> level15, level8;
  };
  const Case cases[] = {
      {{10, 20, 30}, {0, 7, 14}, {0, 3, 7}},
      {{5, 5, 5}, {0, 0, 0}, {0, 0, 0}},  // no range: every level 0
      {{-4, 0, 996}, {0, 0, 14}, {0, 0, 7}},
  };
  for (const Case& k : cases) {
    int32_t values[16] = {}, level15[16], level8[16];
    const int32_t cells[3] = {2, 7, 11};
    for (int32_t c = 0; c < 16; ++c) level15[c] = level8[c] = -9;
    for (int32_t i = 0; i < 3; ++i) values[cells[i]] = k.values[i];
    scale_to_levels(values, cells, 3, level15, level8);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(level15[cells[i]], k.level15[i]) << k.values[i];
      EXPECT_EQ(level8[cells[i]], k.level8[i]) << k.values[i];
    }
    EXPECT_EQ(level15[3], -9) << "a cell not listed is left alone";
    EXPECT_EQ(level8[3], -9);
  }
}

}  // namespace
