#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "oracle/level_generator.h"
#include "oracle/reference_search.h"
#include "optimiser/player_walks.h"
#include "optimiser/session_order.h"
#include "optimiser/solution_optimiser.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"

namespace {

using optimiser::metric;

#ifdef PUSHSOLVE_SANITIZED
constexpr int64_t ORACLE_LEVELS = 40;
#else
constexpr int64_t ORACLE_LEVELS = 300;
#endif

int64_t pushes_in(const std::string& moves) {
  int64_t pushes = 0;
  for (const char m : moves) pushes += m >= 'A' && m <= 'Z';
  return pushes;
}

optimiser::solution_optimiser optimised(const std::string& level, metric goal, const std::string& first,
                                        int64_t seconds = 5, int32_t threads = 1) {
  EXPECT_EQ(load_level(level), STATUS_OK);
  optimiser::solution_optimiser opt(optimiser::copy_read_level(), goal);
  EXPECT_TRUE(opt.start_from(first)) << first;
  optimiser::optimiser_limits limits;
  limits.deadline_ms = clock_ms() + seconds * 1000;
  limits.memory_bytes = size_t{256} << 20;
  limits.threads = threads;
  opt.run(limits);
  return opt;
}

// Three boxes in a row, each a push below its goal, in a room with space around them. At
// best the middle box goes up first, then the left and the right: "UdlUdrrU".
const std::string ROW_UNDER_GOALS =
    rows_text({"#######", "#     #", "#     #", "# ... #", "# $$$ #", "#  @  #", "#     #", "#######"});
const char* const WALKS_TO_AND_FRO = "lrUdlrlUdrrlrU";

struct padded_case {
  const char* name;
  metric goal;
  const char* first;      // solves the level the long way
  int64_t best_pushes;    // what the optimiser must reach
  int64_t best_moves;
};

// A case shows by its name, in test names and failures alike, not as raw bytes.
void PrintTo(const padded_case& c, std::ostream* os) { *os << c.name; }

const padded_case PADDED[] = {
    {"walks_to_and_fro", metric::pushes, WALKS_TO_AND_FRO, 3, 8},
    {"walks_to_and_fro_by_moves", metric::moves, WALKS_TO_AND_FRO, 3, 8},
    // The middle box pushed past its goal and back.
    {"box_pushed_past_and_back", metric::pushes, "UUluurDldlddrUdrrU", 3, 8},
};

class PaddedSolution : public testing::TestWithParam<padded_case> {};

// On one thread and with the vicinities shared out among three.
TEST_P(PaddedSolution, IsCutToTheOptimum) {
  const padded_case& c = GetParam();
  ASSERT_TRUE(independent_replay(ROW_UNDER_GOALS, c.first));
  for (const int32_t threads : {1, 3}) {
    const auto opt = optimised(ROW_UNDER_GOALS, c.goal, c.first, 5, threads);
    EXPECT_TRUE(independent_replay(ROW_UNDER_GOALS, opt.best())) << threads << ": " << opt.best();
    EXPECT_EQ(opt.best_numbers().pushes, c.best_pushes) << threads << ": " << opt.best();
    EXPECT_EQ(opt.best_numbers().moves, c.best_moves) << threads << ": " << opt.best();
    EXPECT_TRUE(opt.settled()) << threads;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PaddedSolution, testing::ValuesIn(PADDED),
                         [](const testing::TestParamInfo<padded_case>& info) { return std::string(info.param.name); });

TEST(SolutionOptimiser, TakesNoStartThatFailsToSolve) {
  ASSERT_EQ(load_level(ROW_UNDER_GOALS), STATUS_OK);
  optimiser::solution_optimiser opt(optimiser::copy_read_level(), metric::pushes);
  EXPECT_FALSE(opt.start_from("U"));       // one box up, two left
  EXPECT_FALSE(opt.start_from("UdrUx"));   // no move letter
  EXPECT_FALSE(opt.start_from("UUU"));     // into the goal row and the wall
  EXPECT_FALSE(opt.best_numbers().valid);
}

TEST(SolutionOptimiser, AStopAskedAtOnceKeepsTheStart) {
  ASSERT_EQ(load_level(ROW_UNDER_GOALS), STATUS_OK);
  for (const int32_t threads : {1, 2}) {
    optimiser::solution_optimiser opt(optimiser::copy_read_level(), metric::moves);
    const std::string first = WALKS_TO_AND_FRO;
    ASSERT_TRUE(opt.start_from(first));
    optimiser::optimiser_limits limits;
    limits.must_stop = [] { return true; };
    limits.threads = threads;
    opt.run(limits);
    EXPECT_EQ(opt.best(), first) << threads;
    EXPECT_FALSE(opt.settled()) << threads;
  }
}

// Two boxes at the ends of a corridor: from where the player starts, the right one first
// walks a step less.
const std::string CORRIDOR = rows_text({"##########", "#.$  @ $.#", "##########"});

// The moves of the pushes of `first` with the sessions reordered and shortest walks.
std::string reordered(const std::string& level, const std::string& first) {
  EXPECT_EQ(load_level(level), STATUS_OK);
  const optimiser::level_copy copy = optimiser::copy_read_level();
  std::vector<optimiser::push_step> pushes;
  EXPECT_TRUE(optimiser::pushes_of(copy, first, pushes));
  optimiser::reorder_sessions(copy, pushes, optimiser::optimiser_limits{});
  std::string moves;
  EXPECT_TRUE(optimiser::walk_pushes(copy, pushes, moves));
  return moves;
}

TEST(SessionOrder, FinishesTheNearerBoxFirst) {
  EXPECT_EQ(reordered(CORRIDOR, "llLrrrrR"), "rRllllL");
  EXPECT_EQ(reordered(CORRIDOR, "rRllllL"), "rRllllL");
  // The middle box first is already the best order; only the walks shrink.
  EXPECT_EQ(reordered(ROW_UNDER_GOALS, WALKS_TO_AND_FRO).size(), 8u);
}

class OptimiserOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (arenas_ready != 1) {
      ASSERT_EQ(reserve_working_areas(), 1);
    }
  }
};

// Thread A's first solutions of generated small levels, optimised by pushes, against the
// fewest pushes the exhaustive search finds: never fewer (that would be a wrong count or a
// wrong solution), never more than the start, and the optimum on nearly all. Optimised by
// moves, or with the sessions reordered, they still solve and walk no more.
TEST_F(OptimiserOracle, ReachesTheFewestPushesOnGeneratedLevels) {
  int64_t checked = 0, optimal = 0, improved = 0;
  std::vector<uint64_t> short_of;
  for (uint64_t seed = 1; checked < ORACLE_LEVELS && seed < 100 * ORACLE_LEVELS; ++seed) {
    const std::string level = generate_level(seed).text;
    if (load_level(level) != STATUS_OK || level_solved == 1) continue;
    const reference_answer ref = reference_search(level);
    if (!ref.read || !ref.solvable) continue;
    time_limit = 2;
    if (solve_with(THREAD_A) != STATUS_SOLVED) continue;
    const std::string first = solution_text;
    ++checked;
    // Reordered sessions always play, and never walk more than the shortest walks do.
    const optimiser::level_copy copy = optimiser::copy_read_level();
    std::vector<optimiser::push_step> pushes;
    std::string walked, moves;
    ASSERT_TRUE(optimiser::pushes_of(copy, first, pushes) && optimiser::walk_pushes(copy, pushes, walked));
    optimiser::reorder_sessions(copy, pushes, optimiser::optimiser_limits{});
    ASSERT_TRUE(optimiser::walk_pushes(copy, pushes, moves)) << "seed " << seed;
    ASSERT_TRUE(independent_replay(level, moves)) << "seed " << seed << ": " << moves;
    ASSERT_LE(moves.size(), walked.size()) << "seed " << seed;
    // By moves, never more moves than the start.
    const auto by_moves = optimised(level, metric::moves, first, 2);
    ASSERT_TRUE(independent_replay(level, by_moves.best())) << "seed " << seed << ": " << by_moves.best();
    ASSERT_LE(by_moves.best_numbers().moves, static_cast<int64_t>(first.size())) << "seed " << seed;
    // Every other level with the vicinities shared out among two threads.
    const auto opt = optimised(level, metric::pushes, first, 2, seed % 2 == 0 ? 2 : 1);
    ASSERT_TRUE(independent_replay(level, opt.best())) << "seed " << seed << ": " << opt.best();
    ASSERT_GE(opt.best_numbers().pushes, ref.pushes) << "seed " << seed << ": " << opt.best();
    ASSERT_LE(opt.best_numbers().pushes, pushes_in(first)) << "seed " << seed;
    if (opt.best_numbers().pushes == ref.pushes) {
      ++optimal;
    } else {
      short_of.push_back(seed);
    }
    improved += opt.best_numbers().pushes < pushes_in(first) ? 1 : 0;
  }
  std::cout << "optimiser oracle: " << checked << " levels, " << improved << " with fewer pushes than thread A's, "
            << optimal << " at the fewest pushes\n";
  for (const uint64_t seed : short_of) std::cout << "  short of the optimum: seed " << seed << "\n";
  ASSERT_GT(checked, ORACLE_LEVELS / 2);
  EXPECT_GE(optimal * 100, checked * 95);
}

}  // namespace
