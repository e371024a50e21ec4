#include "thread_a/forward_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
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
#include "support/thread_a_support.h"
#include "thread_a/forward_area.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_store.h"
#include "thread_a/stages/phase_one.h"

using namespace thread_a;

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(std::string(PUSHSOLVE_SOURCE_DIR) + "/" + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Small levels that thread A solves in well under a second; the last has 17 boxes, too
// many for phase 2 alone.
const std::vector<const char*> kSmallLevels = {
    "examples/microban_1.xsb",          "examples/microban_2.xsb",
    "examples/sokoban_jr1_1.xsb",       "bench/levels/microban_036.txt",
    "bench/levels/microban_109.txt",    "bench/levels/microban_144.txt",
    "bench/levels/sokoban_jr1_057.txt", "bench/levels/sokoban_jr2_003.txt",
};
const std::vector<const char*> kFewBoxLevels(kSmallLevels.begin(), kSmallLevels.end() - 1);

// Configuration 0 again when a test ends, however it ends.
struct ConfigGuard {
  ~ConfigGuard() { select_forward_config(0); }
};

// Runs thread A alone on the level in the configuration in use; the check runs after a
// solved run, so that it can look at what the searches left behind.
void expect_thread_a_solves(const std::string& level, const std::string& where,
                            const std::function<void()>& check = nullptr) {
  ASSERT_FALSE(level.empty()) << where;
  if (arenas_ready != 1) {
    ASSERT_EQ(reserve_working_areas(), 1);
  }
  ASSERT_EQ(load_level(level), STATUS_OK) << where;
  time_limit = 60;
  // Counters that only their own search resets: a search that never runs leaves 0.
  phase_two_bwd_steps = 0;
  side_turns_taken = 0;
  EXPECT_EQ(solve_with(THREAD_A), STATUS_SOLVED) << where;
  EXPECT_TRUE(independent_replay(level, solution_text)) << where << ": " << solution_text;
  if (check) check();
}

TEST(ForwardConfig, EveryConfigurationSolvesSmallLevels) {
  ConfigGuard guard;
  for (int32_t k = 0; k < FORWARD_CONFIG_COUNT; ++k) {
    select_forward_config(k);
    for (const char* path : kSmallLevels)
      expect_thread_a_solves(read_file(path), "configuration " + std::to_string(k) + ", " + path);
  }
}

// Each knob set far from configuration 0 still leaves a thread A that solves, and does
// what the knob says.
TEST(ForwardConfig, EachKnobAtAnExtremeStillSolvesAndTakesEffect) {
  ConfigGuard guard;
  struct Case {
    const char* name;
    forward_config config;
    std::function<void()> check;
    const std::vector<const char*>& levels = kSmallLevels;
  };
  const Case cases[] = {
      {"no side search", {.side_turns = SIDE_SEARCH_NONE},
       [] {
         EXPECT_EQ(side_search_state, SIDE_SEARCH_OFF);
         EXPECT_EQ(side_turns_taken, 0);
       }},
      {"three side turns", {.side_turns = 3},
       [] {
         if (side_search_state != SIDE_SEARCH_OFF) {
           EXPECT_EQ(side_search_turns, 3);
         }
       }},
      // Phase 1 gets no time and no side search runs: phase 2 alone must solve.
      {"phase 2 alone", {.side_turns = SIDE_SEARCH_NONE, .phase_one_share = 0},
       [] { EXPECT_GT(phase_two_bwd_steps, 0); }, kFewBoxLevels},
      {"small target search", {.target_node_limit = 50, .target_restarts = 0}, nullptr},
      {"small evaluations", {.eval_node_limit = 20, .eval_budget_single = 2}, nullptr},
      {"whole order shuffled", {.order_seed = 7, .order_whole = 1}, nullptr},
      {"ties shuffled", {.order_seed = 7}, nullptr},
      {"no second plan pass", {.plan_second_pass = 0}, nullptr},
  };
  for (const Case& c : cases) {
    use_forward_config(c.config);
    for (const char* path : c.levels)
      expect_thread_a_solves(read_file(path), std::string(c.name) + ", " + path, c.check);
  }
}

// The analysis's lists under a seed: the same cells, with every goal mask and start-cell
// mask bit still naming the goal (box) at its place in the list.
TEST(ForwardConfig, ShuffledOrdersKeepTheMasksInStepWithTheLists) {
  ASSERT_TRUE(prepare_core_problem(kSeventeenBoxes));
  const int32_t n = box_count;
  ASSERT_EQ(analyse_position(board, player_start), 1);
  const std::vector<int32_t> boxes0(box_start_cells, box_start_cells + n);
  const std::vector<int32_t> goals0(goal_cells, goal_cells + n);
  bool ties_moved = false, whole_moved = false;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    for (const bool whole : {false, true}) {
      ASSERT_EQ(analyse_position(board, player_start, seed, whole), 1);
      ASSERT_EQ(box_count, n);
      std::vector<int32_t> boxes(box_start_cells, box_start_cells + n);
      std::vector<int32_t> goals(goal_cells, goal_cells + n);
      const bool moved = boxes != boxes0 || goals != goals0;
      (whole ? whole_moved : ties_moved) |= moved;
      for (int32_t i = 0; i < n; ++i) {
        const uint64_t bit = uint64_t{1} << (n - 1 - i);
        EXPECT_NE(goal_mask[goal_cells[i]] & bit, 0u) << "seed " << seed << ", goal " << i;
        EXPECT_NE(start_cell_mask[box_start_cells[i]] & bit, 0u) << "seed " << seed << ", box " << i;
      }
      std::sort(boxes.begin(), boxes.end());
      std::sort(goals.begin(), goals.end());
      std::vector<int32_t> b0 = boxes0, g0 = goals0;
      std::sort(b0.begin(), b0.end());
      std::sort(g0.begin(), g0.end());
      EXPECT_EQ(boxes, b0) << "seed " << seed;
      EXPECT_EQ(goals, g0) << "seed " << seed;
    }
  }
  // The level is symmetric, so its scores tie and some seed must reorder them.
  EXPECT_TRUE(ties_moved);
  EXPECT_TRUE(whole_moved);
  analyse_position(board, player_start);
}

TEST(ForwardConfig, SelectionWrapsAroundTheTableAndLimitsStayWithinTheTables) {
  ConfigGuard guard;
  const int32_t c = FORWARD_CONFIG_COUNT;
  const int32_t cases[][2] = {{0, 0}, {c - 1, c - 1}, {c, 0}, {c + 1, 1 % c}, {-1, c - 1},
                              {-c, 0}, {3 * c + 2, 2 % c}};
  for (const auto& k : cases) {
    select_forward_config(k[0]);
    EXPECT_EQ(forward_configuration.id, k[1]) << "select " << k[0];
  }
  // Limits past what a table holds would leave no free slot to end a probe.
  const forward_config big =
      usable_forward_config({.target_node_limit = 1 << 30, .eval_node_limit = 1 << 30});
  EXPECT_LT(big.target_node_limit, TARGET_TABLE_SLOTS);
  EXPECT_LT(big.eval_node_limit, EVAL_TABLE_SLOTS);
  const forward_config low = usable_forward_config(
      {.side_turns = -5, .target_node_limit = 0, .eval_node_limit = -3, .phase_one_share = 5000});
  EXPECT_EQ(low.side_turns, SIDE_SEARCH_NONE);
  EXPECT_GE(low.target_node_limit, 1);
  EXPECT_GE(low.eval_node_limit, 1);
  EXPECT_EQ(low.phase_one_share, PHASE_ONE_SHARE_ALL);
}

}  // namespace
