#include "analysis/goal_zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "support/test_support.h"

namespace {

using Rows = std::vector<std::string>;

// Gives find_goal_zones its inputs straight from a drawing: walls, the goals of the drawing
// in index order, and the drawn boxes as the start boxes on `board`.
void set_goal_configuration(const Rows& rows) {
  setup_grid(rows);
  std::memcpy(phase_board, board, sizeof phase_board);
  box_count = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (goal_map[c] == 1) goal_cells[box_count++] = c;
  goal_room_flag = 1;  // a stale flag from an earlier level: the zone finder clears it
}

std::vector<int32_t> zones() {
  return std::vector<int32_t>(goal_zone_cells, goal_zone_cells + goal_zone_count);
}

TEST(FindGoalZones, SingleRegionIsTakenWithoutPulling) {
  // No box can be pulled off the goal (a wall behind each free neighbour), and the region
  // holds many start boxes: a pull test would reject it and raise the flag.
  set_goal_configuration({
      "######",
      "#.$#$#",
      "#$  $#",
      "##   #",
      "######",
  });
  find_goal_zones();
  EXPECT_EQ(zones(), std::vector<int32_t>{cell_at(1, 2)});
  EXPECT_EQ(goal_room_flag, 0);
}

TEST(FindGoalZones, SmallRegionsCountOnlyWithoutALargeOne) {
  // Only pockets of 4 and 3 cells: both can pull the box off, so both are zones, larger first.
  set_goal_configuration({
      "##########",
      "#    .   #",
      "##########",
  });
  find_goal_zones();
  EXPECT_EQ(zones(), (std::vector<int32_t>{cell_at(1, 1), cell_at(1, 6)}));

  // A player pocket beside a single goal in a corridor: still a place to end in.
  set_goal_configuration({
      "#####",
      "# .##",
      "#####",
  });
  find_goal_zones();
  EXPECT_EQ(zones(), std::vector<int32_t>{cell_at(1, 1)});

  // With a region of five cells present the small pocket is passed over.
  set_goal_configuration({
      "###########",
      "#  .      #",
      "###########",
  });
  find_goal_zones();
  EXPECT_EQ(zones(), std::vector<int32_t>{cell_at(1, 4)});
}

TEST(FindGoalZones, RegionShutOffBehindTheBoxesIsRejected) {
  // After the analysis the goal line splits the floor: the room above can pull every box
  // off, the strip below has a wall right behind the player.
  setup_grid({
      "#########",
      "#@      #",
      "# $$$$$ #",
      "##.....##",
      "#       #",
      "#########",
  });
  level_solved = 0;
  ASSERT_EQ(analyse_position(board, player_start), 1);
  goal_room_flag = 0;
  find_goal_zones();
  EXPECT_EQ(zones(), std::vector<int32_t>{cell_at(1, 1)});
  EXPECT_EQ(goal_room_flag, 0);
}

TEST(FindGoalZones, LargestFirst) {
  // Corridor pieces separated by goals; every piece can pull every box off. A position takes
  // the first of the largest later entries, and only when it is strictly larger.
  struct Case {
    const char* name;
    Rows rows;
    std::vector<int> want_columns;  // row 1
  };
  const Case cases[] = {
      {"sizes 5, 5, 7",
       {"#####################",
        "#     .     .       #",
        "#####################"},
       {13, 7, 1}},
      {"sizes 5, 7, 7",
       {"#######################",
        "#     .       .       #",
        "#######################"},
       {7, 15, 1}},
  };
  for (const Case& c : cases) {
    set_goal_configuration(c.rows);
    find_goal_zones();
    std::vector<int32_t> want;
    for (int col : c.want_columns) want.push_back(cell_at(1, col));
    EXPECT_EQ(zones(), want) << c.name;
  }
}

TEST(FindGoalZones, GoalRoomFlag) {
  // The upper room touches the goals only where the player has no room to step back; the
  // lower strip frees three of the four goals.
  struct Case {
    const char* name;
    Rows rows;
    int want_flag;
  };
  const Case cases[] = {
      {"four start boxes in a region that frees none",
       {"##########",
        "#$$$$ #  #",
        "#        #",
        "######.###",
        "#     ...#",
        "##########"},
       1},
      {"three start boxes there, one in the strip that frees three",
       {"##########",
        "#$$$  #  #",
        "#        #",
        "######.###",
        "#$    ...#",
        "##########"},
       0},
  };
  for (const Case& c : cases) {
    set_goal_configuration(c.rows);
    find_goal_zones();
    EXPECT_EQ(goal_zone_count, 0) << c.name;
    EXPECT_EQ(goal_room_flag, c.want_flag) << c.name;
  }
}

TEST(FindGoalZones, MoreThanAHundredRegionsKeepTheLargestHundred) {
  // A lattice of corridors on every sixth row and column with a goal on each crossing
  // (64 goals): 128 corridor pieces of 5 cells, every one able to pull all boxes off. One
  // piece, found 120th, gets a sixth cell.
  const int lines[8] = {1, 7, 13, 19, 25, 31, 37, 43};
  auto on_line = [&](int v) { return std::find(lines, lines + 8, v) != lines + 8; };
  Rows rows(50, std::string(50, '#'));
  for (int y = 1; y <= 48; ++y)
    for (int x = 1; x <= 48; ++x) {
      if (on_line(y) && on_line(x)) rows[y][x] = '.';
      else if (on_line(y) || on_line(x)) rows[y][x] = ' ';
    }
  rows[44][48] = ' ';
  set_goal_configuration(rows);
  ASSERT_EQ(box_count, 64);

  // Each piece is named by the cell just past the crossing that starts it.
  std::vector<int32_t> found;
  for (int l : lines)
    for (int m : lines) {
      found.push_back(cell_at(l, m + 1));
      found.push_back(cell_at(l + 1, m));
    }
  std::sort(found.begin(), found.end());
  const int32_t big = cell_at(43, 44);
  ASSERT_EQ(std::find(found.begin(), found.end(), big) - found.begin(), 119);

  find_goal_zones();
  ASSERT_EQ(goal_zone_count, GOAL_ZONE_SLOTS);
  // The hundred kept are the big piece and the first 99 found; ordering them largest first
  // swaps the big one with the first found.
  std::vector<int32_t> want = {big};
  want.insert(want.end(), found.begin() + 1, found.begin() + 99);
  want.push_back(found[0]);
  EXPECT_EQ(zones(), want);
  EXPECT_EQ(goal_room_flag, 0);
}

}  // namespace
