#include "thread_a/stages/stage_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/box_path_writer.h"
#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/stages/phase_one.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/stage_targets.h"
#include "thread_a/stages/target_search.h"

using namespace thread_a;

namespace {

std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(PUSHSOLVE_SOURCE_DIR) + "/tests/thread_a/stages/levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// 23 boxes on two goal rooms: in configuration 0 phase 1 commits 20 stages and the 21st
// empties its queue.
const char* const kFailingStageLevel = "sokoban_jr2_028.xsb";

// Configuration 0 with stepping back switched on; the table of configurations is not
// what is tested here.
struct stepping_config {
  explicit stepping_config(int32_t step_backs, int32_t depth) {
    select_forward_config(0);
    forward_configuration.step_backs = step_backs;
    forward_configuration.step_back_depth = depth;
  }
  ~stepping_config() { select_forward_config(0); }
};

// The level read and prepared as the driver does before thread A starts.
void prepare_thread_a(const std::string& level) {
  if (arenas_ready != 1) {
    ASSERT_EQ(reserve_working_areas(), 1);
  }
  ASSERT_EQ(load_level(level), STATUS_OK);
  prepare_searches();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(120 * 1000);
  start_thread_a();
}

// The logged steps played on the level as read: whether they end with every box on a goal.
bool step_log_solves() {
  std::vector<int32_t> b(board, board + cell_count);
  for (int32_t i = 0; i < step_log_count && i < STEP_LOG_SLOTS; ++i) {
    if (b[step_log_from[i]] != CELL_BOX || b[step_log_to[i]] == CELL_BOX) return false;
    b[step_log_from[i]] -= CELL_BOX;
    b[step_log_to[i]] += CELL_BOX;
  }
  for (int32_t c = 0; c < cell_count; ++c)
    if (b[c] == CELL_BOX && goal_map[c] == 0) return false;
  return true;
}

bool any_stage_failed() {
  for (int32_t s = 0; s < stage_count && s < STAGE_RECORDS; ++s)
    if (stage_result[s] != search_result::solved) return true;
  return false;
}

TEST(PhaseOneSteppingBack, UndoingAStageSolvesWhatPhaseOneAloneCannot) {
  const std::string level = read_fixture(kFailingStageLevel);
  ASSERT_FALSE(level.empty());
  {
    stepping_config none(0, 0);
    prepare_thread_a(level);
    EXPECT_EQ(phase_one(), search_result::queue_empty);
    EXPECT_NE(box_count, 0);
    EXPECT_EQ(stage_result[stage_count - 1], search_result::queue_empty);
  }
  // One step back, one stage deep, is enough; more allowed changes nothing then.
  const int32_t knobs[][2] = {{1, 1}, {4, 1}, {64, 4}};
  for (const auto& k : knobs) {
    SCOPED_TRACE(testing::Message() << "step_backs " << k[0] << ", depth " << k[1]);
    stepping_config stepping(k[0], k[1]);
    prepare_thread_a(level);
    EXPECT_EQ(phase_one(), search_result::solved);
    EXPECT_EQ(box_count, 0);
    EXPECT_TRUE(any_stage_failed()) << "the level is solved through a stage done again";
    // The move string and the step log both lose the undone stage.
    EXPECT_TRUE(independent_replay(level, solution_text));
    EXPECT_TRUE(step_log_solves());
  }
  {
    // Stepping back into the first stage only: that is no step back at all.
    stepping_config stepping(4, 0);
    prepare_thread_a(level);
    EXPECT_NE(phase_one(), search_result::solved);
  }
}

TEST(PhaseOneSteppingBack, TheWholeRunSolvesAndItsSolutionPassesTheReplayCheck) {
  const std::string level = read_fixture(kFailingStageLevel);
  ASSERT_FALSE(level.empty());
  stepping_config stepping(4, 1);
  if (arenas_ready != 1) {
    ASSERT_EQ(reserve_working_areas(), 1);
  }
  ASSERT_EQ(load_level(level), STATUS_OK);
  time_limit = 60;
  // The driver replays the string before it calls the level solved.
  EXPECT_EQ(solve_with(THREAD_A), STATUS_SOLVED);
  EXPECT_EQ(run_status, STATUS_SOLVED);
  EXPECT_TRUE(any_stage_failed());
  EXPECT_TRUE(independent_replay(level, solution_text));
}

// What a stage start holds, compared whole.
struct problem_copy {
  std::vector<int32_t> phase_board, box_start_cells, goal_cells, dead_map, plan_cell, plan_sides,
      plan_rows, writer_board, analysis;
  std::vector<uint64_t> goal_mask, start_cell_mask;
  std::vector<int16_t> steps;
  int32_t box_count, player_start_zone, plan_count, plan_kind, step_log_count, writer_player;
  std::string text;

  static problem_copy now() {
    problem_copy p;
    p.phase_board.assign(::phase_board, ::phase_board + cell_count);
    p.box_start_cells.assign(::box_start_cells, ::box_start_cells + ::box_count);
    p.goal_cells.assign(::goal_cells, ::goal_cells + ::box_count);
    p.dead_map.assign(::dead_map, ::dead_map + cell_count);
    p.goal_mask.assign(::goal_mask, ::goal_mask + cell_count);
    p.start_cell_mask.assign(::start_cell_mask, ::start_cell_mask + cell_count);
    p.analysis.assign(::analysis_matrix, ::analysis_matrix + 64 * 64);
    p.plan_cell.assign(thread_a::plan_cell, thread_a::plan_cell + thread_a::plan_count);
    p.plan_sides.assign(thread_a::plan_sides, thread_a::plan_sides + thread_a::plan_count);
    for (int32_t e = 0; e < thread_a::plan_count; ++e)
      p.plan_rows.insert(p.plan_rows.end(), thread_a::plan_row[e],
                         thread_a::plan_row[e] + ::box_count);
    p.writer_board.assign(::writer_board, ::writer_board + cell_count);
    for (int32_t i = 0; i < thread_a::step_log_count && i < STEP_LOG_SLOTS; ++i) {
      p.steps.push_back(step_log_from[i]);
      p.steps.push_back(step_log_to[i]);
      p.steps.push_back(step_log_player[i]);
      p.steps.push_back(step_log_checkpoint[i]);
    }
    p.box_count = ::box_count;
    p.player_start_zone = ::player_start_zone;
    p.plan_count = thread_a::plan_count;
    p.plan_kind = thread_a::plan_kind;
    p.step_log_count = thread_a::step_log_count;
    p.writer_player = ::writer_player;
    p.text = solution_text;
    return p;
  }
  bool operator==(const problem_copy&) const = default;
};

// One stage as phase 1 runs it, from the current problem.
search_result run_stage() {
  write_stage_tables();
  eval_count = 0;
  eval_count_single = 0;
  return run_target_search();
}

TEST(StageSnapshot, UndoingACommittedStageGivesBackItsStartAndTheStageAgain) {
  const std::string level = read_fixture(kFailingStageLevel);
  ASSERT_FALSE(level.empty());
  prepare_thread_a(level);
  ASSERT_EQ(analyse_position(board, player_start), 1);
  ASSERT_EQ(plan_search(0, 0), search_result::solved);
  // Two commits already made, so that the undo has a log and a move string to cut back to.
  for (int32_t s = 0; s < 2; ++s) ASSERT_EQ(run_stage(), search_result::solved);
  const problem_copy start = problem_copy::now();
  ASSERT_GT(start.step_log_count, 0);
  ASSERT_FALSE(start.text.empty());
  save_stage_start(5);
  ASSERT_EQ(run_stage(), search_result::solved);
  const problem_copy first = problem_copy::now();
  ASSERT_NE(first, start);
  ASSERT_GT(first.step_log_count, start.step_log_count);

  restore_stage_start(5);
  EXPECT_TRUE(problem_copy::now() == start);
  // The writer appends after the restored end, not after the undone letters.
  EXPECT_EQ(std::strlen(solution_text), start.text.size());
  ASSERT_EQ(run_stage(), search_result::solved);
  EXPECT_TRUE(problem_copy::now() == first) << "the same stage commits the same arrival";

  const uint64_t first_arrival = committed_arrival;

  // Passing over the arrival position it committed, the stage commits another after the
  // same start.
  restore_stage_start(5);
  passed_arrivals[0] = first_arrival;
  passed_arrival_count = 1;
  ASSERT_EQ(run_stage(), search_result::solved);
  passed_arrival_count = 0;
  EXPECT_NE(committed_arrival, first_arrival);
  const problem_copy second = problem_copy::now();
  EXPECT_NE(second.steps, first.steps);
  ASSERT_GT(second.steps.size(), start.steps.size());
  EXPECT_TRUE(std::equal(start.steps.begin(), start.steps.end(), second.steps.begin()));
  EXPECT_EQ(second.text.compare(0, start.text.size(), start.text), 0);
}

TEST(StageSnapshot, AnArrivalKeyIsThePositionWhateverTheBoxOrder) {
  target_box_count = 3;
  const int32_t cells[3] = {40, 17, 93};
  std::copy(cells, cells + 3, target_box_cells);
  const uint64_t key = arrival_key(12);
  std::swap(target_box_cells[0], target_box_cells[2]);
  EXPECT_EQ(arrival_key(12), key);
  EXPECT_NE(arrival_key(13), key) << "another player zone";
  target_box_cells[1] = 18;
  EXPECT_NE(arrival_key(12), key) << "a box elsewhere";
}

}  // namespace
