// The goals' precedence on small drawn boards: the whole relation each board gives, and the
// settled goals a position counts by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/run_state.h"
#include "board/board_model.h"
#include "feature_search/drawn_facts.h"
#include "feature_search/goal_precedence.h"
#include "feature_search/packing_plan.h"

using namespace feature_search;

namespace {

using cell = std::pair<int, int>;  // (row, column)

// Two rooms joined by a passage, two goals in the open in each.
const Grid kTwoRooms = {
    "###########",
    "#    #    #",
    "# .. # .. #",
    "# $$   $$@#",
    "#    #    #",
    "###########",
};

// Every pair (a, b) of the relation, a to be filled before b, by (row, column).
std::vector<std::pair<cell, cell>> pairs_of(const level_facts& f, const goal_precedence& order) {
  std::vector<std::pair<cell, cell>> pairs;
  // Cells are numbered row by row, so division gives the row and the remainder the column: at a
  // board width of 7, cell 9 is (1,2).
  auto at = [](int32_t c) { return cell{c / board_width, c % board_width}; };
  for (int32_t a = 0; a < order.goals; ++a)
    for (int32_t b = 0; b < order.goals; ++b)
      if (order.precedes(a, b))
        pairs.emplace_back(at(f.goals[static_cast<size_t>(a)]), at(f.goals[static_cast<size_t>(b)]));
  // The loops follow the order of f.goals, while the expected lists are sorted by row and column;
  // sorting here lets the two be compared as whole vectors.
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Each case compares the whole relation, so a pair too many fails as surely as a missing one.
// Indirect pairs must be listed too: the corridor expects (1,1) before (1,3) beside the two
// neighbouring pairs.
TEST(GoalPrecedence, OrdersOnlyTheGoalsThatShutOthersOff) {
  const struct {
    const char* name;
    Grid rows;
    std::vector<std::pair<cell, cell>> pairs;  // sorted
  } cases[] = {
      {"a corridor of goals fills from its closed end",
       kCorridor,
       {{{1, 1}, {1, 2}}, {{1, 1}, {1, 3}}, {{1, 2}, {1, 3}}}},
      {"a room with no box of its own fills before the goal in its door; its goals in any order",
       {
           "##########",
           "#. .#    #",
           "#   .  $ #",
           "#   #  $@#",
           "#   # $  #",
           "##########",
       },
       {{{1, 1}, {2, 4}}, {{1, 3}, {2, 4}}}},
      {"a box in the room can fill its goals after the door",
       {
           "#########",
           "#. .#   #",
           "# $ .$  #",
           "#   # $@#",
           "#########",
       },
       {}},
      {"two rooms of goals in the open: no order",
       kTwoRooms,
       {}},
      {"goals in the open, none against a wall: no order",
       {
           "#######",
           "#     #",
           "# . . #",
           "#  $$ #",
           "#   @ #",
           "#######",
       },
       {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const level_facts f = facts_of(k.rows);
    goal_precedence order;
    // The plan passed is empty, so the expected pairs have to come from the level's facts alone.
    make_goal_precedence(f, packing_plan{}, PRECEDENCE_SHUT_OFF, order);
    EXPECT_EQ(pairs_of(f, order), k.pairs);
  }
}

TEST(GoalPrecedence, ByRoomKeepsThePlansOrderWithinEachRoomOnly) {
  // The stop flag and the deadline are globals and this suite has no fixture to reset them; a
  // passed deadline left by another test would make make_packing_plan fail.
  stop_flag = STOP_NONE;
  set_deadline_in_ms(1000 * 1000);
  const level_facts f = facts_of(kTwoRooms);
  packing_plan plan;
  ASSERT_TRUE(make_packing_plan(f, plan));
  goal_precedence order;
  make_goal_precedence(f, plan, PRECEDENCE_PLAN_BY_ROOM, order);
  for (int32_t a = 0; a < order.goals; ++a)
    for (int32_t b = 0; b < order.goals; ++b) {
      const int32_t ca = f.goals[static_cast<size_t>(a)], cb = f.goals[static_cast<size_t>(b)];
      // Column 5 holds the wall and the passage between the rooms: the goals at columns 2 and 3
      // lie left of it, those at 7 and 8 right.
      const bool same_room = (ca % board_width < 5) == (cb % board_width < 5);
      const bool planned_first = plan.rank[static_cast<size_t>(ca)] < plan.rank[static_cast<size_t>(cb)];
      // Of the 16 ordered pairs just two may hold, one in each room; goals of different rooms must
      // be unordered both ways, whatever their ranks.
      EXPECT_EQ(order.precedes(a, b), a != b && same_room && planned_first) << "goals " << a << " and " << b;
    }
}

// A filled goal counts once the goals before it are filled. With boxes at columns 1 and 3, the
// first counts but the third does not, since column 2 is empty, which gives 1; boxes at 2 and 3
// give 0.
TEST(GoalPrecedence, SettledGoalsAreTheFilledOnesWhosePredecessorsAreFilled) {
  const level_facts f = facts_of(kCorridor);
  goal_precedence order;
  make_goal_precedence(f, packing_plan{}, PRECEDENCE_SHUT_OFF, order);
  const struct {
    std::vector<int> columns;  // boxes on goals of row 1
    int32_t settled;
  } cases[] = {
      {{}, 0}, {{1}, 1}, {{2}, 0}, {{3}, 0}, {{1, 3}, 1}, {{2, 3}, 0}, {{1, 2}, 2}, {{1, 2, 3}, 3},
  };
  // Shared by all the cases, so each count after the first must come out right despite what the
  // previous call left in it.
  std::vector<uint64_t> scratch;
  for (const auto& k : cases) {
    // A new copy for each case keeps the boxes of one from carrying over into the next.
    std::vector<int32_t> b = f.floor;
    for (int c : k.columns) b[static_cast<size_t>(cell_at(1, c))] = CELL_BOX;
    EXPECT_EQ(settled_goals(order, f, b.data(), scratch), k.settled) << k.columns.size() << " boxes";
  }
}

}  // namespace
