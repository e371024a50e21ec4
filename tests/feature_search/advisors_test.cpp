// The hotspot and opening advisors on small drawn boards: which cells shut goals off, which
// move each advisor proposes, and none where there is nothing to do.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/run_state.h"
#include "board/board_model.h"
#include "feature_search/drawn_facts.h"
#include "feature_search/feature_search.h"
#include "feature_search/features.h"
#include "feature_search/packing_plan.h"

using namespace feature_search;

namespace {

constexpr size_t MEMORY_BYTES = size_t{16} << 20;

// Two goals in a room on the left, whose door (2,3) a box can pass only along row 2: a box
// of the right room reaches them only from row 2.
const Grid kDoor = {
    "#########",
    "#. #    #",
    "#.  $ $ #",
    "#  #  @ #",
    "#########",
};

TEST(HotCuts, CellsOnTheWayIntoAGoalRoomShutItsGoalsOff) {
  const level_facts f = facts_of(kDoor);
  feature_maps maps;
  build_hot_cuts(f, maps);
  ASSERT_EQ(maps.hot_words, 1);
  const uint64_t both = 3, upper = 1 << f.goal_index[static_cast<size_t>(cell_at(1, 1))];
  const struct {
    const char* name;
    std::pair<int, int> cell;
    uint64_t empty;
    int32_t cut;
  } cases[] = {
      {"the door", {2, 3}, both, 2},
      {"the cell before the door, the last a box passes", {2, 4}, both, 2},
      {"the far end of row 2, behind which nothing passes", {2, 6}, both, 0},
      {"a corner of the right room", {1, 7}, both, 0},
      {"the lower goal shuts the upper off, never itself", {2, 1}, both, 1},
      {"the same with only itself empty", {2, 1}, both & ~upper, 0},
      {"the door once both goals are filled", {2, 3}, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(goals_cut(maps, cell_at(k.cell.first, k.cell.second), &k.empty), k.cut);
  }
}

// The advised moves of the start position with only the given advisors on, as
// (from, to) cells.
std::vector<std::pair<int32_t, int32_t>> advised_at_start(const Grid& rows, uint32_t advisors) {
  set_deadline_in_ms(60 * 1000);
  const level_facts f = facts_of(rows);
  packing_plan plan;
  EXPECT_TRUE(make_packing_plan(f, plan));
  search_config config = configuration(0);
  config.advisors = advisors;
  feature_space_search search(f, plan, config, MEMORY_BYTES);
  const std::vector<uint16_t> start(f.start_boxes.begin(), f.start_boxes.end());
  const auto probe = search.probe(start, f.player);
  EXPECT_TRUE(probe.loaded);
  std::vector<std::pair<int32_t, int32_t>> advised;
  for (const auto& m : probe.moves)
    if (m.advisors != 0) advised.emplace_back(m.from, m.to);
  return advised;
}

TEST(FurtherAdvisors, EachProposesItsMoveOrNoneWhereNothingIsToDo) {
  const struct {
    const char* name;
    Grid rows;
    uint32_t advisor;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> advised;
  } cases[] = {
      {"hotspot: the box before the door on through it and up onto the upper goal, the one cell it "
       "reaches that shuts off no goal (the lower goal shuts the upper off)",
       kDoor, ADVISOR_HOTSPOT, {{{2, 4}, {1, 1}}}},
      {"hotspot: no box shuts a goal off",
       {"#########", "#. #    #", "#.   $$ #", "#  #  @ #", "#########"}, ADVISOR_HOTSPOT, {}},
      {"opener: the box out of the door of a room of six cells, far enough to let the player in",
       {"########", "#  #   #", "#. $@  #", "#  #   #", "########"}, ADVISOR_OPENER, {{{2, 3}, {2, 1}}}},
      {"opener: a pocket of three cells is not worth opening",
       {"#######", "# #   #", "#.$@  #", "# #   #", "#######"}, ADVISOR_OPENER, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::pair<int32_t, int32_t>> expected;
    setup_grid(k.rows);
    for (const auto& [from, to] : k.advised)
      expected.emplace_back(cell_at(from.first, from.second), cell_at(to.first, to.second));
    EXPECT_EQ(advised_at_start(k.rows, k.advisor), expected);
  }
}

}  // namespace
