#include "board/guarded_freeze.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/region_fills.h"
#include "support/test_support.h"

namespace {

struct guarded_case {
  const char* name;
  std::vector<std::string> rows;  // the pushed box stands on (row, column)
  int row, column;
  int32_t refused;
};

TEST(PushFreezesOffGoal, RefusesWhatFreezesABoxOffItsGoal) {
  const guarded_case cases[] = {
      {"a box that can still move", {"######", "#    #", "# $  #", "#    #", "######"}, 2, 2, 0},
      {"a box frozen off its goal in a corner", {"#####", "#$  #", "#   #", "#####"}, 1, 1, 1},
      {"a box frozen on its goal, nothing else frozen", {"#####", "#*  #", "#   #", "#####"},
       1, 1, 0},
      {"two boxes frozen along a wall, one off its goal", {"#####", "#*$ #", "#   #", "#####"},
       1, 1, 1},
      // The box above is not on the tested box's axes' far side, so the test of the pushed
      // box never looks at it; with the pushed box as a wall it is frozen off its goal.
      {"a frozen goal box that freezes its neighbour off its goal",
       {"#######", "#     #", "#$### #", "#*   @#", "#######"}, 3, 1, 1},
      {"the same neighbour on a goal", {"#######", "#     #", "#*### #", "#*   @#", "#######"},
       3, 1, 0},
  };
  for (const guarded_case& c : cases) {
    SCOPED_TRACE(c.name);
    setup_grid(c.rows);
    int32_t before[MAX_CELLS];
    std::memcpy(before, board, sizeof before);
    frozen_off_goal = 1;  // cleared by the test
    EXPECT_EQ(push_freezes_off_goal(board, cell_at(c.row, c.column)), c.refused);
    EXPECT_EQ(std::memcmp(before, board, sizeof before), 0);
  }
}

}  // namespace
