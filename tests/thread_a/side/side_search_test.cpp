/*
 * Drives the search that grows nodes from the start position and from the goal configurations
 * until the two sides meet. A test calls set_up, whose side_setup stores the first roots, then
 * either inserts positions by hand with side_insert, logs steps and calls side_setup again to add
 * forward roots, or runs the step functions. The board, box list, step log and queue counts are
 * globals that outlive a test. So tests that place boxes or log steps take them away again at
 * their end.
 */
#include "thread_a/side/side_store.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "run/portfolio/replay_check.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "support/thread_a_support.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/step_log.h"
#include "thread_a/side/side_assembly.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_setup.h"
#include "thread_a/side/side_steps.h"

using namespace thread_a;

namespace {

// The level prepared and the side search set up on it, as phase 1 starts it.
void set_up(const std::string& level) {
  ASSERT_TRUE(prepare_core_problem(level));
  side_search_state = SIDE_SEARCH_OFF;
  side_setup_offered = false;
  step_log_count = 0;
  step_log_overflow = 0;
  mark_written(forward_table::side);
  ASSERT_EQ(side_setup(), search_result::go_on);
}

// Puts the boxes of the start position on bidi_board; returns the player's zone.
int32_t place_start() {
  // The boxes go on the board before the fill because they bound the player's zone. bidi_box_cells
  // and bidi_board must agree, and the caller takes the boxes off again with clear_boxes.
  for (int32_t i = 0; i < bidi_box_count; ++i) {
    bidi_box_cells[i] = box_start_cells[i];
    bidi_board[box_start_cells[i]] = CELL_BOX;
  }
  static int32_t mark[MAX_CELLS];
  return zone_fill_cleared(bidi_board, mark, player_start_zone);
}

// Works from bidi_box_cells, so it must run before those entries change; otherwise the old cells
// stay marked as boxes.
void clear_boxes() {
  for (int32_t i = 0; i < bidi_box_count; ++i) bidi_board[bidi_box_cells[i]] = CELL_FLOOR;
}

// Twenty-one boxes is one over the limit. The refusal still answers go_on, so it shows only in
// side_search_state staying off.
TEST(SideSearch, ProblemOfMoreThan20BoxesNeverStartsIt) {
  std::string level = std::string(25, '#') + "\n";
  level += "#@" + std::string(22, ' ') + "#\n";
  level += "# " + std::string(21, '$') + "  #\n";
  level += "# " + std::string(21, '.') + "  #\n";
  level += "#" + std::string(23, ' ') + "#\n";
  level += std::string(25, '#') + "\n";
  ASSERT_TRUE(prepare_core_problem(level));
  ASSERT_EQ(box_count, 21);
  side_search_state = SIDE_SEARCH_OFF;
  side_setup_offered = false;
  EXPECT_EQ(side_setup(), search_result::go_on);
  EXPECT_EQ(side_search_state, SIDE_SEARCH_OFF);
  // Not later either, whatever the problem has shrunk to.
  box_count = 4;
  EXPECT_EQ(side_setup(), search_result::go_on);
  EXPECT_EQ(side_search_state, SIDE_SEARCH_OFF);
}

TEST(SideSearch, SetUpPlacesTheStartRootAndOneBackwardRootPerGoalZone) {
  set_up(TWO_BOXES);
  EXPECT_EQ(side_search_state, SIDE_SEARCH_ACTIVE);
  EXPECT_EQ(side_fwd_stored, 1);
  EXPECT_EQ(side_bwd_stored, 1) << "the goal configuration leaves the player one zone";
  EXPECT_EQ(side_search_turns, 4) << "two boxes take four turns";
}

// The start root is an exception to meeting: an equal backward position gets a node of its own, so
// the count rises by one.
TEST(SideSearch, BackwardRootEqualToTheStartRootIsStoredApart) {
  set_up(TWO_BOXES);
  side_current = nullptr;
  const int32_t zone = place_start();
  const int32_t stored = bidi_node_count;
  EXPECT_EQ(side_insert(-1, zone, SIDE_BACKWARD), insert_result::stored);
  EXPECT_EQ(bidi_node_count, stored + 1);
  EXPECT_EQ(side_last_slot->side, SIDE_BACKWARD);
  clear_boxes();
}

TEST(SideSearch, ForwardRootOnABackwardNodeMeetsAndRelabelsIt) {
  set_up(TWO_BOXES);
  side_current = nullptr;
  // A backward node somewhere: the first box one cell down.
  int32_t zone = place_start();
  bidi_board[bidi_box_cells[0]] = CELL_FLOOR;
  bidi_box_cells[0] += board_width;
  bidi_board[bidi_box_cells[0]] = CELL_BOX;
  static int32_t mark[MAX_CELLS];
  // The zone is filled again because the moved box may have changed it.
  zone = zone_fill_cleared(bidi_board, mark, player_start_zone);
  ASSERT_EQ(side_insert(-1, zone, SIDE_BACKWARD), insert_result::stored);
  // Kept now because later inserts move side_last_slot, while the relabelling happens in this same
  // slot.
  side_node* backward = side_last_slot;
  // A stage commits exactly that push: the update places it as a forward root.
  clear_boxes();
  step_log_append(box_start_cells[0], box_start_cells[0] + board_width, zone);
  EXPECT_EQ(side_setup(), search_result::solved);
  EXPECT_EQ(side_search_state, SIDE_SEARCH_SOLVED);
  // Only one step was logged, so the root's position is 1.
  EXPECT_EQ(backward->side, 1) << "relabelled with the root's step-log position";
  EXPECT_EQ(side_meeting, 1);
  step_log_count = 0;
}

TEST(SideSearch, RootsStopAtTheLastTagARootCanCarry) {
  set_up(TWO_BOXES);
  // 253 steps rock the first box between two cells; the 254th takes it to a third.
  const int32_t a = box_start_cells[0], b = a + board_width, c = a + 2 * board_width;
  static int32_t mark[MAX_CELLS];
  int32_t at = a;
  // The loop makes 253 steps, an odd number, so the box ends on b, one cell above c. Only a and b
  // were visited, and a is the start root's position, which leaves b as the single new root.
  for (int32_t k = 0; k < SIDE_LAST_ROOT_TAG; ++k) {
    const int32_t to = at == a ? b : a;
    step_log_append(at, to, player_start_zone);
    at = to;
  }
  step_log_append(at, c, player_start_zone);
  ASSERT_EQ(step_log_count, SIDE_LAST_ROOT_TAG + 1);
  const int32_t stored = side_fwd_stored;
  EXPECT_EQ(side_setup(), search_result::go_on);
  EXPECT_EQ(side_fwd_stored, stored + 1) << "one new position among the first 253 steps";
  // Following the log goes on past the tag limit: all 254 steps count as synced.
  EXPECT_EQ(side_synced_steps, step_log_count);
  // The position after the 254th step was followed but never stored as a root.
  side_current = nullptr;
  for (int32_t i = 0; i < bidi_box_count; ++i) {
    bidi_box_cells[i] = side_fwd_boxes[i];
    bidi_board[side_fwd_boxes[i]] = CELL_BOX;
  }
  ASSERT_EQ(bidi_box_cells[0], c);
  const int32_t zone = zone_fill_cleared(bidi_board, mark, player_start_zone);
  EXPECT_EQ(side_insert(-1, zone, SIDE_BACKWARD), insert_result::stored)
      << "no forward root to meet";
  clear_boxes();
  step_log_count = 0;
}

TEST(SideSearch, ForwardStepRunsOnlyInItsWindows) {
  set_up(TWO_BOXES);
  ASSERT_EQ(fwd_queued, 1);
  struct Case {
    int32_t waiting;
    bool runs;
  };
  // 18431 and 18432 differ by one and pin the lower edge of a window. 12287 is 8192 + 4095, well
  // past an offset of 2048, yet does not run, and 24676 shows that a longer queue alone is not
  // enough.
  const Case cases[] = {
      {0, false}, {12287, false}, {8192 * 2 + 2047, false}, {8192 * 3 + 100, false},
      {8192 * 2 + 2048, true},
  };
  const int32_t real = bwd_queued;
  for (const Case& k : cases) {
    bwd_queued = k.waiting;
    // The step answers done whether it ran or not, so a cleared side_current is what tells a
    // popped node from a skipped step.
    side_current = nullptr;
    const int32_t before = fwd_queued;
    EXPECT_EQ(side_step_forward(), step_result::done) << k.waiting;
    if (k.runs) {
      // The start root was popped and expanded.
      ASSERT_NE(side_current, nullptr) << k.waiting;
      EXPECT_EQ(side_current->side, SIDE_START) << k.waiting;
    } else {
      EXPECT_EQ(side_current, nullptr) << k.waiting;
      EXPECT_EQ(fwd_queued, before) << k.waiting;
    }
  }
  bwd_queued = real;
}

TEST(SideSearch, TurnsLookAtTheClockBeforeEachStep) {
  // One step on a large board can take seconds: a raised flag takes no further step.
  set_up(TWO_BOXES);
  const int32_t taken = side_turns_taken;
  const int32_t stored = bidi_node_count;
  stop_flag = STOP_NOW;
  EXPECT_EQ(side_turns(), search_result::stopped);
  EXPECT_EQ(side_search_alone(), search_result::stopped);
  stop_flag = STOP_NONE;
  EXPECT_EQ(side_turns_taken, taken);
  EXPECT_EQ(bidi_node_count, stored);
  // A stop is no outcome: the search stays active, neither off nor solved.
  EXPECT_EQ(side_search_state, SIDE_SEARCH_ACTIVE);
}

TEST(SideSearch, TurnsAloneSolveASmallLevel) {
  set_up(TWO_BOXES);
  step_result r = step_result::done;
  // Each turn takes two backward steps and one forward step. The checks between them keep the
  // first result other than done, so no step runs after a meeting; the turn limit ends the loop if
  // none comes.
  for (int32_t turn = 0; turn < 100000 && r == step_result::done; ++turn) {
    r = side_step_backward();
    if (r == step_result::done) r = side_step_backward();
    if (r == step_result::done) r = side_step_forward();
  }
  ASSERT_EQ(r, step_result::met);
  assemble_solution();
  EXPECT_EQ(replay_check(), 1) << solution_text;
}

}  // namespace
