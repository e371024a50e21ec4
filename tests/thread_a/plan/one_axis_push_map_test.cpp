/*
 * Builds the one-axis push map on three small grids and compares it, cell by cell, with the cells
 * that should hold 1. Each grid is analysed first, since the build works on the phase_board of the
 * analysed position and must hand it back unchanged. The stop flag and the deadline are set once
 * for all the cases.
 */
#include "thread_a/plan/one_axis_push_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/board_model.h"
#include "support/test_support.h"

using namespace thread_a;

namespace {

using Grid = std::vector<std::string>;

struct axis_case {
  const char* name;
  Grid rows;
  std::vector<std::pair<int, int>> marked;  // every other cell holds 0
};

TEST(OneAxisPushMap, MarksWhatABoxFromAOneAxisGoalReaches) {
  stop_flag = STOP_NONE;  // the map is made goal by goal, looking at the clock between
  set_deadline_in_ms(600 * 1000);
  const axis_case cases[] = {
      {"goals at the closed end of a corridor: pushed only left, or not at all",
       {"########", "#####  #", "#..    #", "###$$  #", "#     @#", "########"},
       {{2, 1}, {2, 2}}},
      {"a goal in open floor moves on both axes",
       {"#######", "#     #", "# $.  #", "#  @  #", "#######"},
       {}},
      {"a goal in a corridor: pushed down out of it, the box reaches the other axis",
       {"#######", "#@    #", "#  $  #", "### ###", "###.###", "### ###", "#     #", "#     #",
        "#######"},
       {}},
  };
  for (const axis_case& c : cases) {
    SCOPED_TRACE(c.name);
    setup_grid(c.rows);
    ASSERT_EQ(analyse_position(board, player_start), 1);
    int32_t before[MAX_CELLS];
    std::memcpy(before, phase_board, sizeof before);
    std::memset(one_axis_push_map, 0x5a, sizeof one_axis_push_map);  // cleared by the build
    build_one_axis_push_map();
    EXPECT_EQ(std::memcmp(before, phase_board, sizeof before), 0);  // boxes back in place
    // Comparing the whole grid also catches a mark too many. In the first case only the two goals,
    // row 2 columns 1 and 2, become 1; a case with nothing marked expects zeros throughout.
    std::vector<int32_t> expected(static_cast<size_t>(cell_count), 0);
    for (auto [r, k] : c.marked) expected[cell_at(r, k)] = 1;
    EXPECT_EQ(std::vector<int32_t>(one_axis_push_map, one_axis_push_map + cell_count), expected);
  }
}

}  // namespace
