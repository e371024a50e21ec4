/*
 * Exercises the target search from the inside out: storing states, expanding one box, a whole
 * stage search, then the step log's repeat check and a full run with thread A alone. The state
 * under test lives in globals shared by all the tests, so prepare_stage rebuilds the first stage's
 * tables and empties the node table and queue before each search test. Tests that call
 * target_insert or expand_target_box directly must first put the boxes on target_board themselves,
 * while run_target_search is called straight after the preparation.
 */
#include "thread_a/stages/target_search.h"
#include "thread_a/stages/target_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "support/thread_a_support.h"
#include "thread_a/common/step_log.h"
#include "thread_a/stages/phase_one.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/target_expansion.h"
#include "thread_a/stages/stage_targets.h"

using namespace thread_a;

namespace {

// A fixture that can't be opened comes back as an empty string rather than an error, so callers
// assert that the text is not empty.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(PUSHSOLVE_SOURCE_DIR) + "/tests/thread_a/stages/levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kThreeBoxes =
    "#######\n"
    "#@    #\n"
    "# $ $ #\n"
    "# $   #\n"
    "#...  #\n"
    "#######\n";

// The stage tables of the level's first stage, as phase 1 writes them.
void prepare_stage(const std::string& text) {
  ASSERT_TRUE(prepare_core_problem(text));
  write_stage_tables();
  target_count = 0;
  target_node_count = 0;
  target_queue_head = target_queue_tail = nullptr;
  target_current = nullptr;
  // A player_zone of 0 marks a free slot, so clearing this one field is enough to empty the table.
  for (int32_t s = 0; s < TARGET_TABLE_SLOTS; ++s) target_table()[s].player_zone = 0;
  mark_written(forward_table::target);
}

TEST(TargetSearch, StatesWithTheSameCellsInAnotherOrderAreOne) {
  prepare_stage(kThreeBoxes);
  for (int32_t i = 0; i < target_box_count; ++i) target_board[target_box_cells[i]] = CELL_BOX;
  ASSERT_EQ(target_insert(-1, target_player), insert_result::stored);
  ASSERT_EQ(target_node_count, 1);
  box_move_node* first = target_probe;
  // Only the order of the list changes: the same three cells stay occupied on target_board.
  std::swap(target_box_cells[0], target_box_cells[2]);
  // A state already in the table also returns stored, so the unchanged node count and target_probe
  // are what show that no second node was made.
  EXPECT_EQ(target_insert(0, target_player), insert_result::stored);
  EXPECT_EQ(target_node_count, 1);
  EXPECT_EQ(target_probe, first);
  EXPECT_NE(first->box_cell[0], target_box_cells[0]) << "the first order stays";
}

TEST(TargetSearch, AFullTableRefusesInsteadOfProbingForEver) {
  prepare_stage(kThreeBoxes);
  for (int32_t i = 0; i < target_box_count; ++i) target_board[target_box_cells[i]] = CELL_BOX;
  box_move_node* table = target_table();
  // Every slot but one taken by states no insert can match.
  for (int32_t s = 0; s < TARGET_TABLE_SLOTS - 1; ++s) {
    // Any nonzero zone makes the slot count as taken.
    table[s].player_zone = 1;
    table[s].box_cell[0] = 0;
  }
  target_node_count = TARGET_TABLE_SLOTS - 1;
  // The insert is refused while one slot is still free. A probe for an absent state ends at a free
  // slot, so filling the last one would leave it nowhere to stop.
  EXPECT_EQ(target_insert(-1, target_player), insert_result::table_full);
  EXPECT_EQ(target_node_count, TARGET_TABLE_SLOTS - 1);
  for (int32_t s = 0; s < TARGET_TABLE_SLOTS; ++s) table[s].player_zone = 0;
}

TEST(TargetSearch, AStopEndsABoxsPushesPartWayWithTheBoardAsFound) {
  prepare_stage(kThreeBoxes);
  for (int32_t i = 0; i < target_box_count; ++i) target_board[target_box_cells[i]] = CELL_BOX;
  const std::vector<int32_t> before(target_board, target_board + cell_count);
  const int32_t box = target_box_cells[0];
  // Raised before the call, so the expansion meets the stop during its own work; it is lowered
  // again afterwards because the flag is global.
  stop_flag = STOP_NOW;
  EXPECT_EQ(expand_target_box(0, target_player), search_result::stopped);
  stop_flag = STOP_NONE;
  EXPECT_EQ(std::vector<int32_t>(target_board, target_board + cell_count), before);
  EXPECT_EQ(target_box_cells[0], box);
  EXPECT_EQ(target_node_count, 0) << "nothing was stored";
}

TEST(TargetSearch, RootThatCannotPushEmptiesTheQueue) {
  prepare_stage(kThreeBoxes);
  // No cell but the boxes' own may hold a box: no push is ever made.
  for (int32_t c = 0; c < cell_count; ++c) target_cell_mask[c] = 0;
  // Each box may stay where it is, but every other cell is barred and the other boxes' cells are
  // occupied, so the root is stored and has no successors.
  for (int32_t i = 0; i < target_box_count; ++i) target_cell_mask[target_box_cells[i]] = 1;
  EXPECT_EQ(run_target_search(), search_result::queue_empty);
  EXPECT_EQ(target_node_count, 1);
}

TEST(StepLog, RepeatIsAnEarlierStageEndWithTheSamePlayerZone) {
  setup_grid({"#######", "#@$   #", "#     #", "#######"});
  const int32_t a = cell_at(1, 2), b = cell_at(1, 3), c = cell_at(1, 4);
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> steps;  // from, to, player, checkpoint
    bool want;
  };
  // In the first case the box goes a, b, c and back to b with zone 7, just as after step one. Zone
  // 8 instead of 7 breaks the match, and so does clearing the first step's checkpoint, since only
  // stage ends are compared.
  const Case cases[] = {
      {"back where the first stage ended", {{a, b, 7, 1}, {b, c, 9, 1}, {c, b, 7, 1}}, true},
      {"same boxes, another zone", {{a, b, 7, 1}, {b, c, 9, 1}, {c, b, 8, 1}}, false},
      {"matches only a step inside a stage", {{a, b, 7, 0}, {b, c, 9, 1}, {c, b, 7, 1}}, false},
      {"never back", {{a, b, 7, 1}, {b, c, 9, 1}}, false},
  };
  for (const Case& k : cases) {
    step_log_count = 0;
    step_log_overflow = 0;
    for (const auto& s : k.steps) {
      step_log_append(s[0], s[1], s[2]);
      // The append has already advanced the count, so the new step sits at count - 1.
      step_log_checkpoint[step_log_count - 1] = static_cast<uint8_t>(s[3]);
    }
    EXPECT_EQ(step_log_repeats(), k.want) << k.name;
  }
  step_log_overflow = 1;
  EXPECT_FALSE(step_log_repeats()) << "an overflowed log is not looked at";
  step_log_count = 0;
  step_log_overflow = 0;
}

TEST(PhaseOne, ThreadAAloneSolvesALevelOfMoreThan26Boxes) {
  const std::string level = read_fixture("sokoban_jr2_002.xsb");
  ASSERT_FALSE(level.empty());
  if (arenas_ready != 1) {
    ASSERT_EQ(reserve_working_areas(), 1);
  }
  ASSERT_EQ(load_level(level), STATUS_OK);
  // Guards the fixture: with 26 boxes or fewer the test would no longer cover the case it is named
  // for.
  ASSERT_GT(movable_box_count, 26);
  time_limit = 120;
  EXPECT_EQ(solve_with(THREAD_A), STATUS_SOLVED);
  EXPECT_EQ(forward_status.load(), STATUS_SOLVED);
  EXPECT_TRUE(independent_replay(level, solution_text));
  EXPECT_GT(step_log_count, 0);
}

}  // namespace
