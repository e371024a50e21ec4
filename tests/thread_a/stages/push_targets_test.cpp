#include "thread_a/stages/push_targets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "support/test_support.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/one_axis_push_map.h"
#include "thread_a/stages/eval_corral.h"

using namespace thread_a;

namespace {

using Grid = std::vector<std::string>;

// Lays the grid out as the evaluation search's working state: hard_map, every box of class
// free in cell order, no one-axis cell. Push destinations are allowed on the cells drawn in
// `allowed` (same shape; any character but '#' and 'x' allows), or on every floor cell.
void load(const Grid& rows, const Grid& allowed = {}) {
  setup_grid(rows);
  int32_t n = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    hard_map[c] = board[c];
    one_axis_push_map[c] = 0;
    bool open = board[c] != CELL_WALL;
    if (!allowed.empty()) {
      const char ch = allowed[c / board_width][c % board_width];
      open = open && ch != '#' && ch != 'x';
    }
    goal_mask[c] = open ? 1 : 0;
    if (board[c] == CELL_BOX) {
      cur_cells[n] = static_cast<int16_t>(c);
      cur_class[n] = BOX_FREE;
      ++n;
    }
  }
  box_count = n;
}

int32_t box_index(int32_t cell) {
  for (int32_t i = 0; i < box_count; ++i) {
    if (cur_cells[i] == cell) return i;
  }
  return -1;
}

std::vector<int32_t> listed_cells() {
  return std::vector<int32_t>(pull_target_cell, pull_target_cell + pull_target_count);
}

class PushTargetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_test_forward_arena();
    ev_corral_reset();
    // The walks look at the clock: a deadline far off.
    stop_flag = STOP_NONE;
    set_deadline_in_ms(600 * 1000);
  }
};

TEST(CellSplitsZone, CountsSeparateGroupsOfFreeNeighbours) {
  struct split_case {
    const char* name;
    Grid rows;  // the cell under test is the centre (1, 1)
    bool splits;
  };
  const split_case cases[] = {
      {"open floor", {"   ", "   ", "   "}, false},
      {"a doorway between walls left and right", {"   ", "# #", "   "}, true},
      {"a corridor", {"###", "   ", "###"}, true},
      {"against one wall", {"###", "   ", "   "}, false},
      {"a corner", {"###", "#  ", "#  "}, false},
      {"a dead end", {"###", "#  ", "###"}, false},
      {"a diagonal beside two blocked sides counts as blocked", {"## ", "#  ", "   "}, false},
      {"a lone free diagonal between blocked sides is no group of its own",
       {" # ", "#  ", "   "}, false},
      {"a blocked diagonal with free sides cuts the ring", {"  #", "   ", "#  "}, true},
      {"all blocked", {"###", "# #", "###"}, false},
  };
  for (const split_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Framed by a ring of floor so that the centre's neighbours are exactly the drawing.
    Grid rows = {"#######", "#     #"};
    for (const std::string& r : c.rows) rows.push_back("# " + r + " #");
    rows.push_back("#     #");
    rows.push_back("#######");
    load(rows);
    EXPECT_EQ(cell_splits_zone(cell_at(3, 3)), c.splits);
  }
}

// One box in the middle of an open room.
const Grid kOpenRoom = {
    "#######",
    "#     #",
    "#     #",
    "#  $  #",
    "#     #",
    "#@    #",
    "#######",
};

TEST_F(PushTargetsTest, OneAxisCellIsNeverFreeAndWithoutListComputesNothing) {
  load(kOpenRoom);
  const int32_t x = cell_at(3, 3);
  const int32_t k = box_index(x);
  EXPECT_TRUE(box_push_targets(k, x, player_start, 0));  // free in open floor
  one_axis_push_map[x] = 1;
  pull_target_count = -7;
  box_reach_dirs[x] = 99;
  EXPECT_FALSE(box_push_targets(k, x, player_start, 0));
  EXPECT_EQ(pull_target_count, -7);  // the list is not touched
  EXPECT_EQ(box_reach_dirs[x], 99);
  // With the list wanted it is written, but the box is still not free.
  EXPECT_FALSE(box_push_targets(k, x, player_start, 1));
  EXPECT_EQ(pull_target_count, 5);
}

TEST_F(PushTargetsTest, BoxThatNoPushMovesListsOnlyItsCell) {
  load({
      "######",
      "#$   #",
      "#    #",
      "#   @#",
      "######",
  });
  const int32_t x = cell_at(1, 1);
  EXPECT_FALSE(box_push_targets(box_index(x), x, player_start, 1));
  EXPECT_EQ(pull_target_count, 1);
  EXPECT_EQ(pull_target_cell[0], x);
  EXPECT_EQ(pull_target_sides[0], SIDE_RIGHT | SIDE_DOWN);
  EXPECT_EQ(hard_map[x], CELL_BOX);
}

TEST_F(PushTargetsTest, SplittingOwnCellIsNoRoom) {
  // The box stands in a doorway. Pushed up it reaches one splitting cell and then two that
  // split nothing: with its own cell that would be three. (Pushed back down from above it
  // would shut the player out of the lower room for good: a dead corral.)
  const Grid rows = {
      "#########",
      "#       #",
      "#       #",
      "#       #",
      "#### ####",
      "#       #",
      "#@      #",
      "#########",
  };
  const Grid allowed = {
      "#########",
      "#xxx xxx#",
      "#xxx xxx#",
      "#xxx xxx#",
      "####x####",
      "#xxxxxxx#",
      "#xxxxxxx#",
      "#########",
  };
  Grid with_box = rows;
  with_box[4][4] = '$';
  load(with_box, allowed);
  const int32_t x = cell_at(4, 4);
  EXPECT_TRUE(cell_splits_zone(x));
  EXPECT_FALSE(box_push_targets(box_index(x), x, player_start, 1));
  int32_t room = 0;
  for (int32_t i = 1; i < pull_target_count; ++i) {
    hard_map[x] = 0;
    if (!cell_splits_zone(pull_target_cell[i])) ++room;
    hard_map[x] = CELL_BOX;
  }
  EXPECT_EQ(room, 2);
  const std::vector<int32_t> expected = {x, cell_at(3, 4), cell_at(2, 4), cell_at(1, 4)};
  EXPECT_EQ(listed_cells(), expected);
}

TEST_F(PushTargetsTest, PushThatFreezesANeighbourOffItsGoalIsRefused) {
  // Pushed left onto the corner goal, the box is frozen on its goal; with it as a wall the
  // box above, off its goal, can never move again.
  const Grid rows = {
      "#######",
      "#     #",
      "#$### #",
      "#.$@  #",
      "#######",
  };
  load(rows);
  const int32_t x = cell_at(3, 2);
  const int32_t goal = cell_at(3, 1);
  hard_map[x] = 0;
  hard_map[goal] = CELL_BOX;
  EXPECT_EQ(freeze_test(hard_map, goal), 2);  // only boxes on goals are frozen
  frozen_off_goal = 0;
  EXPECT_EQ(freeze_test_flagged(hard_map, goal), 1);
  EXPECT_EQ(frozen_off_goal, 0);
  hard_map[goal] = 0;
  hard_map[x] = CELL_BOX;
  EXPECT_FALSE(box_push_targets(box_index(x), x, player_start, 1));
  EXPECT_EQ(pull_target_count, 1);

  // Without the box above the same push is listed.
  Grid alone = rows;
  alone[2][1] = ' ';
  load(alone);
  box_push_targets(box_index(x), x, player_start, 1);
  ASSERT_GE(pull_target_count, 2);
  EXPECT_EQ(pull_target_cell[1], goal);
}

TEST_F(PushTargetsTest, PushThatClosesADeadCorralIsRefused) {
  // Pushed right, the box closes the pocket behind it and can only go in, off any goal.
  // Only the push up and the push right may end where they do.
  load(
      {
          "#######",
          "#.   ##",
          "#  ####",
          "# $  ##",
          "#  ####",
          "#@   ##",
          "#######",
      },
      {
          "#######",
          "#xxxx##",
          "#x ####",
          "#xx x##",
          "#xx####",
          "#xxxx##",
          "#######",
      });
  const int32_t x = cell_at(3, 2);
  EXPECT_FALSE(box_push_targets(box_index(x), x, player_start, 1));
  EXPECT_EQ(listed_cells(), (std::vector<int32_t>{x, cell_at(2, 2)}));
  EXPECT_EQ(ev_corral_generation, 1);  // one corral search, for the push right
}

TEST_F(PushTargetsTest, EarlyStopComesOnlyBetweenEntries) {
  // In open floor the first entry's four pushes all give room: the third room cell comes
  // with the second push, and the third and fourth are still made.
  load(kOpenRoom);
  const int32_t x = cell_at(3, 3);
  EXPECT_TRUE(box_push_targets(box_index(x), x, player_start, 1));
  // Sides in the order up, right, down, left: the player above pushes down first.
  const std::vector<int32_t> open = {x, cell_at(4, 3), cell_at(3, 2), cell_at(2, 3),
                                     cell_at(3, 4)};
  EXPECT_EQ(listed_cells(), open);

  // Out of a corridor into a room: the corridor and its mouth split, the room does not.
  // The fourth entry, the first in the room, brings room cells two and three with its
  // first and third push, and its fourth push is still made; the walk stops after it. Its
  // second push, back into the mouth, would shut the corridor off: a dead corral.
  load({
      "##########",
      "#####    #",
      "#@ $     #",
      "#####    #",
      "##########",
  });
  const int32_t y = cell_at(2, 3);
  EXPECT_TRUE(box_push_targets(box_index(y), y, player_start, 1));
  const std::vector<int32_t> corridor = {y, cell_at(2, 4), cell_at(2, 5), cell_at(2, 6),
                                         cell_at(3, 6), cell_at(1, 6), cell_at(2, 7)};
  EXPECT_EQ(listed_cells(), corridor);
  int32_t walk_sides[MAX_CELLS];
  EXPECT_GT(generate_pushes(hard_map, walk_sides, y, player_start), 7);
}

// Every floor cell a goal and every box on one: no push is refused, so the guarded list must
// be the start of the plain push walk's list, entry for entry.
Grid all_goals(Grid rows) {
  for (std::string& r : rows) {
    for (char& ch : r) {
      if (ch == ' ') ch = '.';
      if (ch == '$') ch = '*';
      if (ch == '@') ch = '+';
    }
  }
  return rows;
}

TEST_F(PushTargetsTest, ListIsAPrefixOfThePushWalk) {
  const Grid boards[] = {
      {"#######", "#     #", "#  $  #", "#     #", "#@    #", "#######"},
      {"##########", "#@ $  #  #", "# $$     #", "#    #   #", "##########"},
      {"#########", "#  #    #", "# $ $ # #", "#  @  $ #", "### #   #", "#########"},
      {"########", "#@ $ # #", "#  #   #", "#  $ $ #", "#   #  #", "########"},
      {"###########", "#@ $      #", "###########"},
      {"#######", "#@    #", "### ###", "#  $  #", "#######"},
  };
  int32_t stopped_early = 0;
  for (const Grid& g : boards) {
    const Grid rows = all_goals(g);
    SCOPED_TRACE(rows[1]);
    load(rows);
    int32_t map_before[MAX_CELLS];
    std::memcpy(map_before, hard_map, sizeof map_before);
    for (int32_t k = 0; k < box_count; ++k) {
      const int32_t x = cur_cells[k];
      SCOPED_TRACE(x);
      const bool free = box_push_targets(k, x, player_start, 1);
      const std::vector<int32_t> cells = listed_cells();
      const std::vector<int32_t> zones(pull_target_player, pull_target_player + pull_target_count);
      const std::vector<int32_t> sides(pull_target_sides, pull_target_sides + pull_target_count);
      EXPECT_EQ(std::memcmp(map_before, hard_map, sizeof map_before), 0);
      EXPECT_EQ(cur_cells[k], x);

      int32_t walk_sides[MAX_CELLS];
      const int32_t total = generate_pushes(hard_map, walk_sides, x, player_start);
      ASSERT_LE(cells.size(), static_cast<size_t>(total));
      for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i], pull_target_cell[i]);
        EXPECT_EQ(zones[i], pull_target_player[i]);
        EXPECT_EQ(sides[i], pull_target_sides[i]);
      }
      // Shorter only by the early stop, which only a free box makes.
      if (cells.size() < static_cast<size_t>(total)) {
        EXPECT_TRUE(free);
        ++stopped_early;
      }
    }
  }
  EXPECT_GT(stopped_early, 0);
}

}  // namespace
