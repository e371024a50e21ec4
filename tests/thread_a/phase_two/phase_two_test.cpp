#include "thread_a/phase_two/phase_two_search.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "run/portfolio/replay_check.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "support/thread_a_support.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/step_log.h"
#include "thread_a/phase_two/goal_distance_rank.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/side/side_store.h"

using namespace thread_a;

namespace {

// The goal boxes wall the top-left corner off: the goal configuration leaves the player
// two zones.
const char* const kTwoGoalZones =
    "#######\n"
    "# .   #\n"
    "#.    #\n"
    "#  $  #\n"
    "#   $ #\n"
    "#    @#\n"
    "#######\n";

// One box, two cells from its goal.
const char* const kOneBox =
    "#######\n"
    "#@ $ .#\n"
    "#######\n";

void set_up(const std::string& level) {
  ASSERT_TRUE(prepare_core_problem(level));
  step_log_count = 0;
  step_log_overflow = 0;
  prepare_phase_two();
}

int32_t zone_of_start() {
  static int32_t mark[MAX_CELLS];
  for (int32_t i = 0; i < bidi_box_count; ++i) {
    bidi_box_cells[i] = box_start_cells[i];
    bidi_board[box_start_cells[i]] = CELL_BOX;
  }
  return zone_fill_cleared(bidi_board, mark, player_start_zone);
}

void clear_boxes() {
  for (int32_t i = 0; i < bidi_box_count; ++i) bidi_board[bidi_box_cells[i]] = CELL_FLOOR;
}

TEST(PhaseTwo, RootsAreTheStartAndOneBackwardRootPerGoalZone) {
  set_up(kTwoGoalZones);
  EXPECT_EQ(phase_two_fwd_stored, 1) << "an empty step log gives the start root alone";
  EXPECT_EQ(phase_two_bwd_stored, 2);
  set_up(TWO_BOXES);
  EXPECT_EQ(phase_two_fwd_stored, 1);
  EXPECT_EQ(phase_two_bwd_stored, 1);
}

TEST(PhaseTwo, OnlyOppositeSidesMeet) {
  set_up(TWO_BOXES);
  // Any stored node as the one being expanded.
  bidi_current = bidi_probe;
  const int32_t zone = zone_of_start();
  const int32_t stored = bidi_node_count;
  EXPECT_EQ(bidi_insert(0, zone, SIDE_FORWARD), insert_result::stored)
      << "the start root is of the same side";
  EXPECT_EQ(bidi_insert(0, zone, SIDE_BACKWARD), insert_result::found)
      << "a pull reaching it meets";
  EXPECT_EQ(bidi_meet_box, 0);
  EXPECT_EQ(bidi_node_count, stored);
  clear_boxes();
  // The goal configuration: stored backward.
  for (int32_t i = 0; i < bidi_box_count; ++i) {
    bidi_box_cells[i] = goal_cells[i];
    bidi_board[goal_cells[i]] = CELL_BOX;
  }
  static int32_t mark[MAX_CELLS];
  const int32_t goal_zone = zone_fill_cleared(bidi_board, mark, player_start_zone);
  EXPECT_EQ(bidi_insert(1, goal_zone, SIDE_BACKWARD), insert_result::stored);
  EXPECT_EQ(bidi_insert(1, goal_zone, SIDE_FORWARD), insert_result::found);
  EXPECT_EQ(bidi_meet_box, 1);
  clear_boxes();
}

TEST(PhaseTwo, GroupTakesThreeBackwardStepsToOneForwardAndAStopEndsAStepPartWay) {
  set_up(kSeventeenBoxes);
  EXPECT_EQ(bidi_step_group(), step_result::done);
  EXPECT_EQ(phase_two_bwd_steps, 3);
  EXPECT_EQ(phase_two_fwd_steps, 1);
  // A step's box walks look at the clock: a raised flag ends the step under way, with the
  // board holding walls only again.
  stop_flag = STOP_NOW;
  EXPECT_EQ(bidi_step_backward(), step_result::stopped);
  for (int32_t c = 0; c < cell_count; ++c) EXPECT_NE(bidi_board[c], CELL_BOX) << c;
  // The search itself looks before each group: raised flag, no step.
  EXPECT_EQ(run_bidirectional_search(), search_result::stopped);
  EXPECT_EQ(phase_two_bwd_steps, 0);
  stop_flag = STOP_NONE;
  set_deadline_in_ms(-1);
  EXPECT_EQ(run_bidirectional_search(), search_result::stopped);
  EXPECT_EQ(phase_two_bwd_steps + phase_two_fwd_steps, 0);
  set_deadline_in_ms(600 * 1000);
}

TEST(PhaseTwo, EmptyBackwardQueueEndsTheSearchThoughTheForwardSideHasWork) {
  set_up(TWO_BOXES);
  bucket_clear(bwd_bucket_head, bwd_bucket_tail, PHASE2_BUCKETS);
  ASSERT_GT(fwd_queued, 0);
  EXPECT_EQ(bidi_step_backward(), step_result::exhausted);
  EXPECT_EQ(bidi_step_group(), step_result::exhausted);
  EXPECT_EQ(phase_two_fwd_steps, 0);
}

TEST(PhaseTwo, SolvesAndWritesAReplayableText) {
  for (const char* level : {TWO_BOXES, kTwoGoalZones, kOneBox}) {
    ASSERT_TRUE(prepare_core_problem(level));
    step_log_count = 0;
    step_log_overflow = 0;
    EXPECT_EQ(run_bidirectional_search(), search_result::solved) << level;
    EXPECT_EQ(phase_two_meeting_root, 0) << "no logged step is replayed before the chain";
    EXPECT_EQ(replay_check(), 1) << level << solution_text;
  }
}

TEST(PhaseTwo, WaypointRootsStopAtTheLastTagARootCanCarry) {
  // Stages end after step 1 and after step 300; the box rocks between them.
  for (const int32_t logged : {300, 1200}) {
    ASSERT_TRUE(prepare_core_problem(TWO_BOXES));
    step_log_count = 0;
    step_log_overflow = 0;
    const int32_t a = box_start_cells[0], b = a + board_width, c = b + board_width;
    step_log_append(a, b, player_start_zone);
    step_log_checkpoint[0] = 1;
    int32_t at = b;
    for (int32_t k = 1; k < 299; ++k) {
      const int32_t to = at == b ? a : b;
      step_log_append(at, to, player_start_zone);
      at = to;
    }
    step_log_append(at, c, player_start_zone);
    step_log_checkpoint[299] = 1;
    while (step_log_count < logged) step_log_append(c, c, player_start_zone);
    EXPECT_EQ(step_log_overflow, logged > STEP_LOG_SLOTS ? 1 : 0);
    prepare_phase_two();
    EXPECT_EQ(phase_two_fwd_stored, 2) << "the start and the stage after step 1";
    // The stage after step 300 is no root: a backward node equal to it is stored apart.
    for (int32_t i = 0; i < bidi_box_count; ++i) {
      bidi_box_cells[i] = box_start_cells[i];
      bidi_board[box_start_cells[i]] = CELL_BOX;
    }
    bidi_move_box(a, c);
    static int32_t mark[MAX_CELLS];
    const int32_t zone = zone_fill_cleared(bidi_board, mark, player_start_zone);
    const int32_t stored = bidi_node_count;
    EXPECT_EQ(bidi_insert(-1, zone, SIDE_BACKWARD), insert_result::stored);
    EXPECT_EQ(bidi_node_count, stored + 1);
    clear_boxes();
  }
  step_log_count = 0;
  step_log_overflow = 0;
}

TEST(PhaseTwo, MeetingFromAWaypointReplaysItsLoggedSteps) {
  ASSERT_TRUE(prepare_core_problem(TWO_BOXES));
  step_log_count = 0;
  step_log_overflow = 0;
  // A stage took the left box to the left goal: one pull of the other box from the goals
  // reaches that stage's end, while the start needs both boxes pulled.
  step_log_append(cell_at(2, 3), cell_at(4, 1), player_start_zone);
  step_log_checkpoint[0] = 1;
  EXPECT_EQ(run_bidirectional_search(), search_result::solved);
  EXPECT_EQ(phase_two_meeting_root, 1);
  EXPECT_EQ(replay_check(), 1) << solution_text;
  step_log_count = 0;
}

TEST(GoalDistanceRank, EqualTotalsRankZero) {
  // Both start cells lie at the same total distance from the two goals.
  ASSERT_TRUE(prepare_core_problem(
      "#######\n"
      "#. @ .#\n"
      "# $ $ #\n"
      "#     #\n"
      "#######\n"));
  // Keep only the two start cells, mirror images of each other.
  for (int32_t c = 0; c < cell_count; ++c) start_cell_mask[c] = 0;
  start_cell_mask[box_start_cells[0]] = start_cell_mask[box_start_cells[1]] = 1;
  compute_goal_distance_rank();
  for (int32_t c = 0; c < cell_count; ++c) EXPECT_EQ(goal_distance_rank[c], 0) << c;
}

TEST(GoalDistanceRank, FarCellsRankHigh) {
  ASSERT_TRUE(prepare_core_problem(TWO_BOXES));
  compute_goal_distance_rank();
  int32_t top = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    EXPECT_GE(goal_distance_rank[c], 0);
    EXPECT_LE(goal_distance_rank[c], 7);
    if (goal_distance_rank[c] > top) top = goal_distance_rank[c];
    EXPECT_EQ(rank_level8[c], 0);
  }
  EXPECT_EQ(top, 7) << "the farthest cell takes the top rank";
}

// Microban IV 60: phase 1 commits eight stages and then fails; phase 2 finds the rest.
const char* const kPhaseTwoLevel =
    "    #####\n"
    "    #   #\n"
    "   ##.$.##\n"
    "  ## $ $ ##\n"
    "### $.$.$ ###\n"
    "# .$.*.*.$. #\n"
    "# $ $.#.$ $ #\n"
    "# .$.*.*.$. #\n"
    "### $.$.$ ###\n"
    "  ## $ $ ##\n"
    "   ##.$.##\n"
    "    # @ #\n"
    "    #####\n"
    "\n";

TEST(PhaseTwo, ThreadAAloneSolvesThroughPhaseTwo) {
  ASSERT_TRUE(prepare_core_problem(kPhaseTwoLevel));
  time_limit = 60;
  EXPECT_EQ(solve_with(THREAD_A), STATUS_SOLVED);
  EXPECT_GT(phase_two_fwd_stored + phase_two_bwd_stored, 0) << "phase 2 ran";
  EXPECT_GE(phase_two_meeting_root, 0);
}

}  // namespace
