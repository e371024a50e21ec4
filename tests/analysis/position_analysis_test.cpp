#include "analysis/position_analysis.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "base/status_codes.h"
#include "board/board_model.h"
#include "support/test_support.h"

namespace {

using Rows = std::vector<std::string>;

// Lays out the grid and analyses it with the player where drawn.
int32_t analyse(const Rows& rows, int32_t solved_flag = 0) {
  setup_grid(rows);
  level_solved = solved_flag;
  return analyse_position(board, player_start);
}

std::vector<int32_t> boxes_in_order() {
  return std::vector<int32_t>(box_start_cells, box_start_cells + box_count);
}
std::vector<int32_t> goals_in_order() {
  return std::vector<int32_t>(goal_cells, goal_cells + box_count);
}

TEST(AnalysePosition, EveryBoxOnAGoalIsSolvedUnlessTheLevelWasReadSolved) {
  const Rows rows = {
      "#######",
      "#     #",
      "# *   #",
      "#   @ #",
      "#######",
  };
  EXPECT_EQ(analyse(rows, 0), STATUS_SOLVED);
  EXPECT_EQ(box_count, 0);
  // A level read already solved is analysed as any other.
  EXPECT_EQ(analyse(rows, 1), 1);
  EXPECT_EQ(box_count, 1);
  EXPECT_EQ(box_start_cells[0], cell_at(2, 2));
}

TEST(AnalysePosition, DeadPositions) {
  struct Case {
    const char* name;
    Rows rows;
  };
  const Case cases[] = {
      {"box cornered off a goal",
       {"######",
        "#$  .#",
        "#  @ #",
        "######"}},
      // The goal's free neighbours both have a wall right behind them.
      {"goal no box can be pushed onto",
       {"######",
        "#. ###",
        "#  $@#",
        "######"}},
      {"frozen box on a goal does not cover the other goal",
       {"######",
        "#*  .#",
        "#  @ #",
        "######"}},
  };
  for (const Case& c : cases) EXPECT_EQ(analyse(c.rows), 0) << c.name;
}

TEST(AnalysePosition, FrozenBoxOnAGoalAndUnreachableFloorBecomeWalls) {
  const Rows rows = {
      "#########",
      "#*   ####",
      "# $ .#  #",
      "#  @ #  #",
      "#########",
  };
  ASSERT_EQ(analyse(rows), 1);
  EXPECT_EQ(phase_board[cell_at(1, 1)], CELL_WALL);
  for (auto [r, col] : {std::pair{2, 6}, {2, 7}, {3, 6}, {3, 7}})
    EXPECT_EQ(phase_board[cell_at(r, col)], CELL_WALL)
        << "sealed pocket (" << r << "," << col << ")";
  EXPECT_EQ(box_count, 1);
  EXPECT_EQ(box_start_cells[0], cell_at(2, 2));
  EXPECT_EQ(goal_cells[0], cell_at(2, 4));
}

TEST(AnalysePosition, TwoBoxesThatReachOnlyTheSameGoalFailTheMatching) {
  // Boxes against the top wall never leave the top row; the lower goal is fillable but
  // unreachable for both.
  const Rows rows = {
      "#########",
      "# $ . $ #",
      "#       #",
      "#   .  @#",
      "#########",
  };
  EXPECT_EQ(analyse(rows), 0);
  // It got as far as the masks: both boxes can reach one and the same goal only.
  ASSERT_EQ(box_count, 2);
  const uint64_t first = goal_mask[cell_at(1, 2)];
  EXPECT_EQ(std::popcount(first), 1);
  EXPECT_EQ(goal_mask[cell_at(1, 6)], first);
}

TEST(AnalysePosition, BoxAndGoalOrders) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<std::pair<int, int>> boxes, goals;
  };
  const Case cases[] = {
      // Box scores 22, 22, 8: the last box moves to the front and the two tied boxes keep
      // their index order; goal scores 12, 12, 14.
      {"ties",
       {"#########",
        "#@      #",
        "# $   $ #",
        "#       #",
        "#  .$.  #",
        "#   .   #",
        "#########"},
       {{4, 4}, {2, 2}, {2, 6}},
       {{4, 3}, {4, 5}, {5, 4}}},
      // The corner goal weighs 3: box scores 19, 31, 25; goal scores 17, 12, 12.
      {"walls weigh",
       {"#########",
        "#.      #",
        "# $   $ #",
        "#       #",
        "#  .$.  #",
        "#      @#",
        "#########"},
       {{2, 2}, {4, 4}, {2, 6}},
       {{4, 3}, {4, 5}, {1, 1}}},
      // Weights 1 and 3 give the lower box 24 against 26 (weights 2 and 4 would not);
      // goal scores 13, 11.
      {"every goal weighs at least one",
       {"###########",
        "#.        #",
        "#      $. #",
        "#         #",
        "# $       #",
        "#        @#",
        "###########"},
       {{4, 2}, {2, 7}},
       {{2, 8}, {1, 1}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(analyse(c.rows), 1) << c.name;
    std::vector<int32_t> boxes, goals;
    for (auto [r, col] : c.boxes) boxes.push_back(cell_at(r, col));
    for (auto [r, col] : c.goals) goals.push_back(cell_at(r, col));
    EXPECT_EQ(boxes_in_order(), boxes) << c.name;
    EXPECT_EQ(goals_in_order(), goals) << c.name;
  }
}

TEST(AnalysePosition, MasksCellByCell) {
  // Each box stays in its row. Box order: lower box (score 20) before upper (21); goal
  // order: (1,5) then (2,6). So the upper row's goal is bit 1 and its box is bit 0.
  const Rows rows = {
      "########",
      "#@ $ . #",
      "#  $  .#",
      "########",
  };
  ASSERT_EQ(analyse(rows), 1);
  ASSERT_EQ(box_count, 2);
  EXPECT_EQ(boxes_in_order(), (std::vector<int32_t>{cell_at(2, 3), cell_at(1, 3)}));
  EXPECT_EQ(goals_in_order(), (std::vector<int32_t>{cell_at(1, 5), cell_at(2, 6)}));
  EXPECT_EQ(player_start_zone, cell_at(1, 1));

  std::vector<uint64_t> want_goal(cell_count, 0), want_start(cell_count, 0);
  // A box pulled off (1,5) reaches columns 2..5 (column 1 has no room to step back);
  // the upper box is pushed over columns 1..6, but columns 1 and 6 lead to no goal.
  for (int col = 2; col <= 5; ++col) {
    want_goal[cell_at(1, col)] = 0b10;
    want_start[cell_at(1, col)] = 0b01;
  }
  for (int col = 2; col <= 6; ++col) {
    want_goal[cell_at(2, col)] = 0b01;
    want_start[cell_at(2, col)] = 0b10;
  }
  for (int32_t c = 0; c < cell_count; ++c) {
    EXPECT_EQ(goal_mask[c], want_goal[c]) << "goal mask, row " << c / board_width << " col "
                                          << c % board_width;
    EXPECT_EQ(start_cell_mask[c], want_start[c])
        << "start mask, row " << c / board_width << " col " << c % board_width;
  }
}

TEST(AnalysePosition, SixtyFourBoxesUseEveryMaskBit) {
  Rows rows;
  rows.push_back(std::string(50, '#'));
  rows.push_back("#@" + std::string(47, ' ') + "#");
  rows.push_back("#" + std::string(48, '$') + "#");
  rows.push_back("#" + std::string(48, '.') + "#");
  rows.push_back("#" + std::string(48, ' ') + "#");
  rows.push_back("#" + std::string(48, ' ') + "#");
  rows.push_back("#" + std::string(16, '.') + std::string(32, ' ') + "#");
  rows.push_back("#" + std::string(16, '$') + std::string(32, ' ') + "#");
  rows.push_back("#" + std::string(48, ' ') + "#");
  rows.push_back(std::string(50, '#'));
  ASSERT_EQ(analyse(rows), 1);
  ASSERT_EQ(box_count, 64);
  // Entry i of an ordered list is bit 63 - i; a goal can always take a box on itself and a
  // box can always stay where it starts.
  EXPECT_EQ(goal_mask[goal_cells[0]] >> 63, 1u);
  EXPECT_EQ(start_cell_mask[box_start_cells[0]] >> 63, 1u);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ((goal_mask[goal_cells[i]] >> (63 - i)) & 1, 1u) << "goal " << i;
    EXPECT_EQ((start_cell_mask[box_start_cells[i]] >> (63 - i)) & 1, 1u) << "box " << i;
  }
}

TEST(AnalysePosition, DeadEndsAreWalledAndThePlayerStepsOutOfOne) {
  const Rows rows = {
      "###########",
      "#@   $ .  #",
      "###########",
  };
  ASSERT_EQ(analyse(rows), 1);
  // The player walks out of the left dead end until the box is in front of him; the right
  // one is filled from its closed end, cell by cell; the goal stops nothing beyond it.
  constexpr int W = CELL_WALL, B = CELL_BOX, F = CELL_FLOOR;
  const int want[11] = {W, W, W, W, F, B, F, F, W, W, W};
  for (int col = 0; col < 11; ++col)
    EXPECT_EQ(phase_board[cell_at(1, col)], want[col]) << "col " << col;
  EXPECT_EQ(player_start_zone, cell_at(1, 4));
  EXPECT_EQ(box_count, 1);
}

TEST(AnalysePosition, CorridorMarks) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<std::pair<int, int>> cells;  // the corridor, in walking order
    std::vector<int> want;
  };
  const Case cases[] = {
      // Without box or goal the middle cell is the one place a box may rest.
      {"empty corridor",
       {"#############",
        "#   #####   #",
        "# @       $.#",
        "#   #####   #",
        "#############"},
       {{2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}},
       {2, 2, 1, 2, 2}},
      {"corridor with a box and a goal",
       {"#############",
        "#   #####   #",
        "# @  $ .    #",
        "#   #####   #",
        "#############"},
       {{2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}},
       {2, 1, 2, 1, 2}},
      // The last box is the resting one; every other box keeps its cell too.
      {"corridor with two boxes and no goal",
       {"#############",
        "#   #####   #",
        "# @  $ $  ..#",
        "#   #####   #",
        "#############"},
       {{2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}},
       {2, 1, 2, 1, 2}},
      {"empty corridor of even length",
       {"############",
        "#   ####   #",
        "# @      $.#",
        "#   ####   #",
        "############"},
       {{2, 4}, {2, 5}, {2, 6}, {2, 7}},
       {2, 2, 1, 2}},
      {"vertical corridor",
       {"#####",
        "#@  #",
        "#   #",
        "## ##",
        "## ##",
        "## ##",
        "#   #",
        "# $.#",
        "#####"},
       {{3, 2}, {4, 2}, {5, 2}},
       {2, 1, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(analyse(c.rows), 1) << c.name;
    for (size_t k = 0; k < c.cells.size(); ++k)
      EXPECT_EQ(dead_map[cell_at(c.cells[k].first, c.cells[k].second)], c.want[k])
          << c.name << ", corridor cell " << k;
  }
}

TEST(AnalysePosition, GateCells) {
  struct Case {
    const char* name;
    Rows rows;
    std::vector<std::pair<int, int>> gates, plain;
  };
  const Case cases[] = {
      // The door is a run of one cell, so no tunnel; below it the walls form two groups;
      // room cells and corners have one group.
      {"doorway",
       {"#######",
        "#@    #",
        "#  $  #",
        "### ###",
        "#  .  #",
        "#     #",
        "#######"},
       {{3, 3}, {4, 3}},
       {{1, 4}, {5, 3}, {5, 1}}},
      // Two pillars touching at a corner: the free diagonal between two walls is closed, so
      // the cells beside the pillars see one wall group.
      {"diagonal pillars",
       {"########",
        "#@     #",
        "#   #  #",
        "#  #   #",
        "# $  . #",
        "#      #",
        "########"},
       {},
       {{2, 3}, {3, 4}, {2, 2}}},
      // A niche is a one-cell run, left alone by the tunnel scan; its walls form one group.
      {"goal in a niche",
       {"######",
        "##.###",
        "# $  #",
        "#   @#",
        "######"},
       {},
       {{1, 2}}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(analyse(c.rows), 1) << c.name;
    for (auto [r, col] : c.gates)
      EXPECT_EQ(dead_map[cell_at(r, col)], 1) << c.name << " (" << r << "," << col << ")";
    for (auto [r, col] : c.plain)
      EXPECT_EQ(dead_map[cell_at(r, col)], 0) << c.name << " (" << r << "," << col << ")";
  }
}

}  // namespace
