#include "thread_a/stages/eval_search.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/board_model.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "support/thread_a_support.h"
#include "thread_a/forward_config.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"

using namespace thread_a;

namespace {

// Two boxes in the open middle of a room: each has room to spare, so both are parked.
const char* const kOpenRoom =
    "#########\n"
    "#.      #\n"
    "#       #\n"
    "#  $ $  #\n"
    "#       #\n"
    "#.  @   #\n"
    "#########\n";

// Boxes in two corridors: pushed along one axis only, never parked.
const char* const kCorridor =
    "#########\n"
    "#@ $  . #\n"
    "# #######\n"
    "#  $  . #\n"
    "#########\n";

TEST(EvalSearch, ArrivalWhoseBoxesCanAllBeParkedPassesAtTheRoot) {
  ASSERT_TRUE(prepare_core_problem(kOpenRoom));
  EXPECT_EQ(run_eval_search(), search_result::solved);
  EXPECT_EQ(core_node_count, 0) << "the root passes before anything is stored";
}

TEST(EvalSearch, AStopEndsTheRootsInsertBeforeItsBoxesAreParked) {
  // Parking walks every box's guarded pushes, for as long as a box is parked: the insert
  // looks at the clock before each walk, and leaves the hard boxes where they were.
  ASSERT_TRUE(prepare_core_problem(kOpenRoom));
  stop_flag = STOP_NOW;
  EXPECT_EQ(run_eval_search(), search_result::stopped);
  EXPECT_EQ(core_node_count, 0);
  stop_flag = STOP_NONE;
  EXPECT_EQ(run_eval_search(), search_result::solved);
}

TEST(EvalSearch, CorridorBoxesAreSearchedAndSettleOnTheGoals) {
  ASSERT_TRUE(prepare_core_problem(kCorridor));
  EXPECT_EQ(run_eval_search(), search_result::solved);
  EXPECT_GT(core_node_count, 0);
}

TEST(EvalSearch, RunClearsOnlyItsOwnSlots) {
  ASSERT_TRUE(prepare_core_problem(kCorridor));
  core_node* table = core_slots();
  // Far past the evaluation's slots and the corral table behind them.
  table[10000].player = 77;
  table[EVAL_TABLE_SLOTS - 1].player = 55;
  run_eval_search();
  EXPECT_EQ(table[10000].player, 77);
  EXPECT_NE(table[EVAL_TABLE_SLOTS - 1].player, 55);
  table[10000].player = 0;
}

TEST(EvalSearch, NodeLimitStopsTheStore) {
  ASSERT_TRUE(prepare_core_problem(kCorridor));
  run_eval_search();
  // A state the search never stored: the first box one cell on.
  for (int32_t c = 0; c < cell_count; ++c) hard_map[c] = phase_board[c];
  for (int32_t i = 0; i < box_count; ++i) {
    cur_cells[i] = static_cast<int16_t>(box_start_cells[i]);
    cur_class[i] = BOX_FREE;
  }
  const int32_t moved = box_start_cells[0] + 1;
  ASSERT_EQ(hard_map[moved], CELL_FLOOR);
  hard_map[box_start_cells[0]] = CELL_FLOOR;
  hard_map[moved] = CELL_BOX;
  cur_cells[0] = static_cast<int16_t>(moved);
  cur_class[0] = BOX_PULLED_ONCE;
  core_node_count = EVAL_NODE_LIMIT;
  EXPECT_EQ(eval_insert(box_start_cells[0]), insert_result::node_limit);
  EXPECT_EQ(core_node_count, EVAL_NODE_LIMIT);
}

TEST(EvalSearch, ParkedBoxCellsDoNotMakeStatesDistinct) {
  // The left box is parked wherever it stands in the open room; the right one, in the
  // corridor, is not. Two states differing only in the parked box's cell are one.
  ASSERT_TRUE(prepare_core_problem("#########\n"
                                   "#.      #\n"
                                   "#  @$   #\n"
                                   "#       #\n"
                                   "# #######\n"
                                   "#  $  . #\n"
                                   "#########\n"));
  run_eval_search();
  for (int32_t c = 0; c < cell_count; ++c) hard_map[c] = phase_board[c];
  for (int32_t i = 0; i < box_count; ++i) {
    cur_cells[i] = static_cast<int16_t>(box_start_cells[i]);
    cur_class[i] = BOX_FREE;
  }
  core_node_count = 0;
  for (int32_t s = 0; s < EVAL_TABLE_SLOTS; ++s) core_slots()[s].player = 0;
  ASSERT_EQ(eval_insert(player_start_zone), insert_result::stored);
  ASSERT_EQ(core_node_count, 1);
  const core_node* first = core_last_slot;
  // Move the open-room box one cell along its row and insert again.
  int32_t open_box = -1;
  for (int32_t i = 0; i < box_count; ++i)
    if (first->box_class[i] == BOX_PARKED) open_box = i;
  ASSERT_GE(open_box, 0) << "the open-room box must have been parked";
  const int32_t from = cur_cells[open_box];
  hard_map[from] = CELL_FLOOR;
  hard_map[from + 1] = CELL_BOX;
  cur_cells[open_box] = static_cast<int16_t>(from + 1);
  EXPECT_EQ(eval_insert(player_start_zone), insert_result::stored);
  EXPECT_EQ(core_node_count, 1);
}

}  // namespace
