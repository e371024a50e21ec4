#include "thread_a/plan/plan_extraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "support/thread_a_support.h"
#include "thread_a/plan/core_search.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_search.h"

using namespace thread_a;

namespace {

// The working areas, and a deadline far off: the replays look at the clock.
void use_arenas() {
  if (arenas_ready != 1) {
    ASSERT_EQ(reserve_working_areas(), 1);
  }
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
}

// A chain of nodes in the core table for a one-box problem: the root has the box on
// cells[0] with class classes[0], each next node moves it to the next cell. Leaves
// core_last_slot on the last node.
void build_chain(const std::vector<int32_t>& cells, const std::vector<uint8_t>& classes,
                 int32_t player) {
  core_reset();
  core_node* table = core_slots();
  core_node* parent = nullptr;
  for (size_t k = 0; k < cells.size(); ++k) {
    core_node& node = table[k];
    node.cell[0] = static_cast<int16_t>(cells[k]);
    node.box_class[0] = classes[k];
    node.mask[0] = 1;
    node.player = static_cast<int16_t>(player);
    node.moved_box = static_cast<int8_t>(k == 0 ? -1 : 0);
    node.parent = parent;
    parent = &node;
  }
  mark_written(forward_table::core);
  core_last_slot = parent;
}

TEST(PlanExtraction, PathLongerThanTheArraysLeavesNoPlan) {
  use_arenas();
  setup_grid({"#####", "#   #", "#####"});
  box_count = 1;
  std::vector<int32_t> cells;
  std::vector<uint8_t> classes;
  for (int32_t k = 0; k <= PATH_STEPS + 1; ++k) {
    cells.push_back(cell_at(1, 1 + k % 3));
    classes.push_back(k == 0 ? BOX_FREE : BOX_PULLED_MORE);
  }
  build_chain(cells, classes, cell_at(1, 3));
  plan_count = 5;
  plan_kind = PLAN_FIRST_PASS;
  EXPECT_FALSE(extract_plan());
  EXPECT_EQ(plan_count, 0);
  EXPECT_EQ(plan_kind, PLAN_NONE);
  EXPECT_EQ(path_length, 0);
  // Exactly as many steps as the arrays hold is still a plan's path.
  cells.resize(PATH_STEPS + 1);
  classes.resize(PATH_STEPS + 1);
  build_chain(cells, classes, cell_at(1, 3));
  goal_cells[0] = cells[0];
  box_start_cells[0] = cell_at(1, 3);
  for (int32_t c = 0; c < cell_count; ++c) {
    phase_board[c] = board[c];
    start_cell_mask[c] = 1;
  }
  EXPECT_TRUE(extract_plan());
  EXPECT_EQ(path_length, PATH_STEPS);
}

TEST(PlanExtraction, SecondPassFallbackEntry) {
  use_arenas();
  // One box pulled twice: off its goal and parked on a, then on to b. Neither pull brings
  // it home, so only the fallback can make an entry.
  setup_grid({"#######", "#     #", "#######"});
  box_count = 1;
  const int32_t goal = cell_at(1, 1), a = cell_at(1, 3), b = cell_at(1, 5);
  goal_cells[0] = goal;
  box_start_cells[0] = b;
  struct Case {
    const char* name;
    bool a_is_start;  // the last pull starts from a start cell too
    int32_t want_count, want_kind, want_cell;
  };
  const Case cases[] = {
      {"the last pull leaves a plain cell", false, 1, PLAN_FALLBACK, a},
      {"every pull leaves a start cell", true, 0, PLAN_NONE, 0},
  };
  for (const Case& k : cases) {
    for (int32_t c = 0; c < cell_count; ++c) {
      phase_board[c] = board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
      start_cell_mask[c] = 1;
    }
    phase_board[goal] = CELL_BOX;
    phase_board[b] = CELL_BOX;
    if (k.a_is_start) phase_board[a] = CELL_BOX;
    build_chain({goal, a, b}, {BOX_FREE, BOX_PARKED, BOX_PULLED_MORE}, cell_at(1, 2));
    final_match[0] = 1;
    second_pass = 1;
    plan_count = 0;
    plan_kind = PLAN_NONE;
    EXPECT_TRUE(extract_plan()) << k.name;
    EXPECT_EQ(path_length, 2) << k.name;
    EXPECT_EQ(plan_count, k.want_count) << k.name;
    EXPECT_EQ(plan_kind, k.want_kind) << k.name;
    if (k.want_count == 1) {
      EXPECT_EQ(plan_cell[0], k.want_cell) << k.name;
    }
  }
  second_pass = 0;
}

TEST(PlanExtraction, LastPullSettingABoxAsideNeedsNoReorderTest) {
  use_arenas();
  ASSERT_TRUE(prepare_core_problem(kSeventeenBoxes));
  ASSERT_EQ(core_search(), search_result::solved);
  ASSERT_EQ(path_class_before[0], BOX_FREE);
  ASSERT_EQ(path_class_after[0], BOX_SET_ASIDE);
  // With the start zone moved onto a wall no replay can reach it, so every reorder test
  // fails: only the last pull, which takes none, is left as an entry.
  const int32_t start_zone = player_start_zone;
  player_start_zone = 1 * board_width + 4;
  ASSERT_EQ(phase_board[player_start_zone], CELL_WALL);
  extract_plan();
  player_start_zone = start_zone;
  ASSERT_EQ(plan_count, 1);
  EXPECT_EQ(plan_cell[0], path_from[0]);
  EXPECT_EQ(plan_kind, PLAN_FIRST_PASS);
}

}  // namespace
