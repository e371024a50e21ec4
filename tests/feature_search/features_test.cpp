// The packing plan and the features a position is filed by, on small drawn boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "board/board_model.h"
#include "feature_search/drawn_facts.h"
#include "feature_search/features.h"
#include "feature_search/packing_plan.h"

using namespace feature_search;

namespace {

class PackingPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    stop_flag = STOP_NONE;
    set_deadline_in_ms(1000 * 1000);
  }
  void TearDown() override {
    stop_flag = STOP_NONE;
    set_deadline_in_ms(1000 * 1000);
  }
};

struct plan_case {
  const char* name;
  Grid rows;
  std::vector<std::pair<int, int>> fill_order;  // (row, column) of the goals, first filled first
  bool player_reach = false;
  bool keep_start = false;
};

// A box dropped down the middle shaft onto row 4 is pushed on to the right only by a player
// who comes round through the left shaft, whose bottom cell is a goal.
const Grid kShafts = {
    "#######",
    "#  @  #",
    "# $$$ #",
    "#.# ###",
    "#  ..#",
    "######",
};

TEST_F(PackingPlan, GoalsFillFromTheFarEndOfTheirRoom) {
  const plan_case cases[] = {
      {"goals in a corridor fill from its closed end", kCorridor, {{1, 1}, {1, 2}, {1, 3}}},
      // A goal room behind a door that is a goal itself: filled first, the door would wall
      // the deep goal off.
      {"the deep goal of a room before the goal in its door",
       {
           "##########",
           "#.  ######",
           "#   .  $@#",
           "#  $######",
           "##########",
       },
       {{1, 1}, {2, 4}}},
      {"goals along a wall in an open room fill from the far end",
       {
           "##########",
           "#...     #",
           "# $$$   @#",
           "##########",
       },
       {{1, 1}, {1, 2}, {1, 3}}},
      // Pulls alone see the left shaft's goal as the freest and fill it first, which shuts
      // the player out of the way to the far goal of row 4.
      {"without the player, the shaft's goal first", kShafts, {{3, 1}, {4, 4}, {4, 3}}},
      {"with the player, the far goal before the shaft's", kShafts, {{4, 4}, {3, 1}, {4, 3}}, true},
      // Kept early, the box that starts on the door's goal would shut the room behind it.
      {"a goal filled at the start that is a door is not kept",
       {
           "#########",
           "#.  #   #",
           "#   * $ #",
           "#  ##  @#",
           "#########",
       },
       {{1, 1}, {2, 4}},
       false,
       true},
  };
  for (const plan_case& k : cases) {
    SCOPED_TRACE(k.name);
    const level_facts f = facts_of(k.rows);
    packing_plan plan;
    ASSERT_TRUE(make_packing_plan(f, plan, k.keep_start, k.player_reach));
    std::vector<int32_t> expected;
    for (auto [r, c] : k.fill_order) expected.push_back(cell_at(r, c));
    EXPECT_EQ(plan.fill_order, expected);
    for (int32_t c = 0; c < f.cells; ++c) {
      const auto at = std::find(expected.begin(), expected.end(), c);
      EXPECT_EQ(plan.rank[static_cast<size_t>(c)],
                at == expected.end() ? -1 : static_cast<int32_t>(at - expected.begin()))
          << "cell " << c;
    }
  }
}

TEST_F(PackingPlan, StopsWhenTheDeadlineHasPassed) {
  const level_facts f = facts_of(kCorridor);
  packing_plan plan;
  set_deadline_in_ms(-1);
  EXPECT_FALSE(make_packing_plan(f, plan));
}

TEST_F(PackingPlan, PackedPrefixCountsTheFilledGoalsFromItsStartOnly) {
  const level_facts f = facts_of(kCorridor);
  packing_plan plan;
  ASSERT_TRUE(make_packing_plan(f, plan));
  const struct {
    std::vector<int> columns;  // boxes on row 1, the corridor
    int32_t prefix;
  } cases[] = {
      {{}, 0}, {{1}, 1}, {{1, 3}, 1}, {{2, 3}, 0}, {{1, 2}, 2}, {{1, 2, 3}, 3},
  };
  for (const auto& k : cases) {
    std::vector<int32_t> b = f.floor;
    for (int c : k.columns) b[static_cast<size_t>(cell_at(1, c))] = CELL_BOX;
    EXPECT_EQ(packed_prefix(plan, b.data()), k.prefix) << k.columns.size() << " boxes";
  }
}

TEST(FloorRegions, CountsRegionsAndNamesThePlayersZone) {
  const struct {
    const char* name;
    Grid rows;
    int32_t regions;
    std::pair<int, int> zone;
  } cases[] = {
      {"one box in the open: one region", {"######", "#  @ #", "#$  .#", "######"}, 1, {1, 1}},
      {"a wall of boxes, the player on the left",
       {"#######", "#  $ .#", "# @$ .#", "#  $ .#", "#######"}, 2, {1, 1}},
      {"the same wall, the player on the right",
       {"#######", "#  $ .#", "#  $@.#", "#  $ .#", "#######"}, 2, {1, 4}},
      {"cells walled in by boxes are regions of their own",
       {"#######", "# $  .#", "#$ $@.#", "# $  .#", "#######"}, 4, {1, 3}},
      {"two walls of boxes: three regions",
       {"########", "# $ $ .#", "# $@$ .#", "# $ $ .#", "########"}, 3, {1, 3}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    setup_grid(k.rows);
    level_facts f;
    f.cells = cell_count;
    std::vector<int32_t> mark(static_cast<size_t>(cell_count), 7);  // stale marks
    int32_t zone = -1;
    EXPECT_EQ(floor_regions(f, board, player_start, mark, &zone), k.regions);
    EXPECT_EQ(zone, cell_at(k.zone.first, k.zone.second));
  }
}

}  // namespace
