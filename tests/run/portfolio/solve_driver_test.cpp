// The solve driver on whole levels, in process, so the thread statuses can be inspected.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/extra_searches.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "run/runs/search_count.h"
#include "thread_a/forward_area.h"
#include "thread_b/node_table.h"
#include <sys/mman.h>

using namespace thread_b;

namespace {

// What the run must report when thread B ended with `reverse` and thread A with `forward`,
// and neither solved the level.
int32_t unsolved_outcome(int32_t forward, int32_t reverse) {
  if (reverse == STATUS_UNSOLVABLE) return STATUS_UNSOLVABLE;
  if (forward == STATUS_GAVE_UP || reverse == STATUS_GAVE_UP) return STATUS_GAVE_UP;
  return STATUS_NO_SOLUTION;
}

// A board row: `left`, `count` times `fill`, `right`, a line end. Built by appending, which
// keeps GCC's -Wrestrict from misreading a chain of string additions.
std::string row(const std::string& left, char fill, size_t count, const std::string& right) {
  std::string r = left;
  r.append(count, fill);
  r += right;
  r += '\n';
  return r;
}

class SolveDriver : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(reserve_working_areas(), 1); }
  static void TearDownTestSuite() { release_working_areas(); }

  void SetUp() override {
    ASSERT_EQ(arenas_ready, 1);
    time_limit = 60;
  }

  // Loads the level (it must be accepted), solves it with the given threads and returns
  // the wall time taken.
  double solve_level(const std::string& text, int32_t threads = THREADS_BOTH) {
    EXPECT_EQ(load_level(text), STATUS_OK) << text;
    auto start = std::chrono::steady_clock::now();
    solve_with(threads);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

TEST_F(SolveDriver, RejectedLevelStartsNoThread) {
  load_level("nothing that looks like a board\n");
  ASSERT_NE(level_status, STATUS_OK);
  forward_status = 42;
  reverse_status = 42;
  EXPECT_EQ(solve(), level_status);
  EXPECT_EQ(run_status, level_status);
  EXPECT_EQ(forward_status.load(), 42);
  EXPECT_EQ(reverse_status.load(), 42);
}

TEST_F(SolveDriver, ThreadBSolutionBecomesMoveString) {
  const std::vector<std::string> levels = {
      "#######\n#@ $ .#\n#  $ .#\n#######\n",
      MICROBAN_1,
      MICROBAN_2,
  };
  for (auto& level : levels) {
    ASSERT_FALSE(level.empty());
    solve_level(level, THREAD_B);
    EXPECT_EQ(run_status, STATUS_SOLVED) << level;
    EXPECT_EQ(stop_flag.load(), STOP_NONE);
    EXPECT_TRUE(independent_replay(level, solution_text)) << level << solution_text;
  }
}

TEST_F(SolveDriver, OneThreadAloneLeavesTheOtherUnstarted) {
  ASSERT_EQ(load_level(MICROBAN_2), STATUS_OK);
  EXPECT_EQ(solve_with(THREAD_B), STATUS_SOLVED);
  EXPECT_EQ(forward_status.load(), STATUS_NO_SOLUTION);
  EXPECT_TRUE(independent_replay(MICROBAN_2, solution_text)) << solution_text;
  ASSERT_EQ(load_level(MICROBAN_2), STATUS_OK);
  solve_with(THREAD_A);
  EXPECT_EQ(reverse_status.load(), STATUS_NO_SOLUTION);
  EXPECT_EQ(node_count, 0) << "thread B must not have searched";
}

TEST_F(SolveDriver, PlayerStartingInADeadEndIsWalkedOut) {
  // The analysis walls the corridor the player starts in and walks him out of it; thread B
  // must start where he stands then, not in the walled cell (it used to report these
  // levels unsolvable at once).
  const std::vector<std::string> levels = {
      "##########\n#  ###   #\n#.$   $$ #\n#   # .  #\n#  ## .###\n"
      "#.$##  ###\n#  ### ###\n# ########\n#@########\n##########\n",
      "##########\n#.$  ..  #\n# $    $ #\n# $##### #\n#   ######\n"
      "##  ######\n## #######\n#  ### ###\n#     . @#\n##########\n",
  };
  for (auto& level : levels) {
    solve_level(level, THREAD_B);
    EXPECT_EQ(reverse_status.load(), STATUS_SOLVED) << level;
    EXPECT_EQ(run_status, STATUS_SOLVED) << level;
    EXPECT_TRUE(independent_replay(level, solution_text)) << level << solution_text;
  }
}

TEST_F(SolveDriver, BoxStopsOnAGoalAtACorridorMouth) {
  // The goal at the bottom row's second cell is the mouth of a short corridor to its right;
  // the box pushed along the row must be able to stop on it rather than only beyond.
  const std::string level =
      "##########\n#### ##  #\n####  #  #\n###.$ ## #\n###   #  #\n"
      "###$ ### #\n### $### #\n###. ##  #\n#@$..    #\n##########\n";
  solve_level(level, THREAD_B);
  EXPECT_EQ(reverse_status.load(), STATUS_SOLVED);
  EXPECT_EQ(run_status, STATUS_SOLVED);
  EXPECT_TRUE(independent_replay(level, solution_text)) << solution_text;
}

TEST_F(SolveDriver, ThreadBLeavesADeadStartAlone) {
  // No box can reach the goal, so the analysis proves the start dead and stops part way:
  // what it leaves for thread B is no position to search (thread B used to crash on it or
  // give moves that did not replay).
  const std::string level =
      "#####\n"
      "#   #\n"
      "# $@#\n"
      "##  #\n"
      "# ###\n"
      "#.# #\n"
      "#   #\n"
      "#  ##\n"
      "#####\n";
  ASSERT_EQ(load_level(level), STATUS_OK);
  EXPECT_EQ(solve_with(THREAD_B), STATUS_UNSOLVABLE);
  EXPECT_EQ(reverse_status.load(), STATUS_UNSOLVABLE);
  EXPECT_EQ(node_count, 0);
}

TEST_F(SolveDriver, TooManyBoxesForThreadB) {
  // 27 boxes, each one push above its goal.
  std::string level = row("", '#', 31, "") + row("#", ' ', 29, "#") + row("# ", '$', 27, " #") +
                      row("# ", '.', 27, " #") + row("", '#', 31, "");
  level[33] = '@';
  // Thread A alone decides: within the limit, solved or not (slow sanitizer builds may not).
  time_limit = 10;
  double seconds = solve_level(level);
  EXPECT_EQ(reverse_status.load(), STATUS_TOO_MANY_BOXES);
  if (forward_status.load() == STATUS_SOLVED) {
    EXPECT_EQ(run_status, STATUS_SOLVED);
    EXPECT_TRUE(independent_replay(level, solution_text));
  } else {
    // Thread B's status takes no part in the decision.
    EXPECT_EQ(run_status, unsolved_outcome(forward_status.load(), STATUS_NO_SOLUTION));
  }
  EXPECT_LT(seconds, 15.0);
}

TEST_F(SolveDriver, MoreBoxesThanThePairTakesAreSearchedByTheFeatureSearchAlone) {
  // 65 boxes, each one push above its goal: two bands, the player above the first.
  const std::string wall = row("", '#', 49, "");
  const std::string level = wall + row("#@", ' ', 46, "#") + row("# ", '$', 45, " #") + row("# ", '.', 45, " #") +
                            row("#", ' ', 47, "#") + row("# ", '$', 20, std::string(25, ' ') + " #") +
                            row("# ", '.', 20, std::string(25, ' ') + " #") + wall;
  ASSERT_EQ(load_level(level), STATUS_TOO_MANY_BOXES);
  time_limit = 30;
  forward_status = 42;
  EXPECT_EQ(solve(), STATUS_SOLVED);
  EXPECT_TRUE(independent_replay(level, solution_text));
  // The pair's threads never started on it.
  EXPECT_EQ(forward_status.load(), 0);
}

TEST_F(SolveDriver, FeatureSearchJoinsTheBusyPairOnALevelOf18To26Boxes) {
  // 25 boxes on a diagonal board that the pair does not solve in 10 s and the feature-space
  // search alone solves in moments; thread B runs to the end, so the feature-space search
  // gets no free core and joins the pair once thread A's phase 1 has failed.
  const std::string level =
      "############\n"
      "#          #\n"
      "# $ $.*.* $ #\n"
      " # $ *.*.$ $ #\n"
      "  # $.*.* *.* #\n"
      "   # *.*.$+*.$ #\n"
      "    # $ $ *.* $ #\n"
      "     #          #\n"
      "      ###########\n";
  ASSERT_EQ(load_level(level), STATUS_OK);
  search_cores = 2;
  time_limit = 120;  // ends at the solution: about 2 s here, 20 s in a sanitized build, more under load
  EXPECT_EQ(solve(), STATUS_SOLVED);
  EXPECT_EQ(extra_solution_kind(), search_kind::feature);
  EXPECT_TRUE(independent_replay(level, solution_text));
}

TEST_F(SolveDriver, AlreadySolvedLevelIsSolvedByTheEmptySolution) {
  // Neither thread would give it: thread A ends at once on a solved level, and thread B,
  // searching from the goals, hands back a detour or, with its boxes all frozen on their
  // goals, calls the start dead.
  const std::string cases[] = {
      "######\n"
      "#    #\n"
      "# *@ #\n"
      "#  * #\n"
      "######\n",
      "#####\n"
      "#*@*#\n"
      "#####\n",
  };
  for (const std::string& level : cases) {
    solve_level(level);
    ASSERT_EQ(level_solved, 1) << level;
    EXPECT_EQ(run_status, STATUS_SOLVED) << level;
    EXPECT_STREQ(solution_text, "") << level;
  }
}

TEST_F(SolveDriver, DeadEndsAreWalledUp) {
  struct {
    std::string level;
    std::vector<std::pair<int, int>> walled;  // cells that must become walls
  } cases[] = {
      // A corridor end and a side pocket are walled back to the player; the goal in its
      // pocket and the player's own dead end stay open.
      {"#######\n"
       "#.$@  #\n"
       "### ###\n"
       "### ###\n"
       "#######\n",
       {{1, 4}, {1, 5}, {2, 3}, {3, 3}}},
      // A box counts as an open neighbour, so the cell beside it is kept.
      {"#####\n"
       "#.$ #\n"
       "### #\n"
       "#@  #\n"
       "#####\n",
       {}},
  };
  for (auto& c : cases) {
    ASSERT_EQ(load_level(c.level), STATUS_OK);
    std::vector<int32_t> before(board, board + cell_count);
    std::vector<int32_t> expected = before;
    for (auto [r, col] : c.walled) expected[cell_at(r, col)] = CELL_WALL;
    time_limit = 5;
    solve();
    EXPECT_EQ(std::vector<int32_t>(board, board + cell_count), expected) << c.level;
  }
}

TEST_F(SolveDriver, WallTimeBound) {
  const std::string level = MICROBAN_IV_98;
  time_limit = 2;
  const int64_t before = clock_ms();
  double seconds = solve_level(level);
  EXPECT_GE(deadline_ms, before + 2000);
  EXPECT_LE(deadline_ms, clock_ms() + 2000);
  // Given up at the deadline, not before it: the searches run to the limit (the clock's
  // milliseconds allowed for).
  EXPECT_GE(seconds, 1.99);
  EXPECT_LT(seconds, 4.0);
  EXPECT_EQ(run_status, STATUS_GAVE_UP);
  EXPECT_EQ(reverse_status.load(), STATUS_GAVE_UP);
  EXPECT_EQ(stop_flag.load(), STOP_NONE);
}

// Areas of the least size a level's searches take: the searches run in them, fill their
// stores up to the node limits the smaller areas set, and neither writes nor hands back a
// byte past an area's end.
TEST_F(SolveDriver, SearchesStayInsideAreasOfTheLeastSize) {
  constexpr size_t GUARD = size_t{4} << 20;
  const size_t sizes[] = {least_forward_bytes(), least_reverse_bytes()};
  unsigned char* areas[2];
  for (int k = 0; k < 2; ++k) {
    areas[k] = reserve_area(sizes[k] + GUARD);
    ASSERT_NE(areas[k], nullptr);
    for (size_t i = 0; i < GUARD; ++i) areas[k][sizes[k] + i] = static_cast<unsigned char>(0xa5 ^ i);
  }
  unsigned char* const forward = forward_arena;
  unsigned char* const reverse = reverse_arena;
  const size_t forward_bytes = forward_arena_bytes, reverse_bytes = reverse_arena_bytes;
  point_forward_arena(areas[0], sizes[0]);
  point_reverse_arena(areas[1], sizes[1]);
  thread_a::forget_forward_contents();
  reverse_tables_clean = true;
  // A level neither thread solves in the time: both fill what they can.
  time_limit = 2;
  solve_level(MICROBAN_IV_98);
  for (int k = 0; k < 2; ++k) {
    size_t changed = 0;
    for (size_t i = 0; i < GUARD; ++i) changed += areas[k][sizes[k] + i] != static_cast<unsigned char>(0xa5 ^ i);
    EXPECT_EQ(changed, 0u) << (k == 0 ? "forward" : "reverse");
    munmap(areas[k], sizes[k] + GUARD);
  }
  point_forward_arena(forward, forward_bytes);
  point_reverse_arena(reverse, reverse_bytes);
  thread_a::forget_forward_contents();
  reverse_tables_clean = false;
}

}  // namespace
