// Thread A's further configurations, each in a process of its own.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "run/portfolio/extra_searches.h"
#include "run/portfolio/replay_check.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"

namespace {

// 27 boxes, each one push from its goal: more boxes than thread B takes on.
std::string many_boxes_level() {
  // As wide as the box rows: a wall, nine groups of three cells, two blanks and a wall make 31.
  std::string row_wall(31, '#');
  std::string empty = "#" + std::string(29, ' ') + "#";
  std::string boxes = "#";
  // Blank, box, goal: the player steps into the blank and pushes right once. Nine to a row and
  // three rows give the 27.
  for (int i = 0; i < 9; ++i) boxes += " $.";
  boxes += "  #";
  std::string text = row_wall + "\n" + empty + "\n";
  for (int r = 0; r < 3; ++r) text += boxes + "\n" + empty + "\n";
  // The top wall fills 0 to 30, its line end is 31 and the next row's wall 32, so 33 is the first
  // floor cell. Overwriting a blank keeps the row's width.
  text[row_wall.size() + 2] = '@';
  return text + row_wall + "\n";
}

// 31 boxes that thread A does not solve within seconds (Sven 7, level 6 of sven_dev.txt).
const char* const LONG_LEVEL =
    "###################\n"
    "#   # .# .... #   #\n"
    "# $ #$.# .##.$#$  #\n"
    "# $ # .# $##. # $ #\n"
    "# $   .#   $.$#$  #\n"
    "### ##.# $##.     #\n"
    "# # ##.#  ##.$#####\n"
    "# $ $ .# $ #. #   #\n"
    "#     .#   #.$# $ #\n"
    "##### .##  #.   $ #\n"
    "#   # .#####.$#####\n"
    "# $$# ....... $ $ #\n"
    "#           #     #\n"
    "# $$$###$$ $#$ @  #\n"
    "#    #      #     #\n"
    "###################\n";

// waitpid gives 0 for a child still running and a pid for a dead one it has just reaped; both mean
// that one was left. Only -1 with ECHILD says there was none.
bool no_child_left() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Gone, or dead and waiting only to be reaped by whoever adopted it.
bool process_gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return true;
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The name in brackets may hold blanks and brackets itself, so the last one is sought. The state
  // letter follows after one blank, as in "12 (a) b) Z".
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// The working areas are reserved once and shared by all tests here, so each test loads its level
// anew. Searches are ended and reaped after every test, also one that stopped at a failed ASSERT,
// so that no child is counted in the next.
class ExtraSearches : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(reserve_working_areas(), 1); }
  static void TearDownTestSuite() { release_working_areas(); }
  void SetUp() override { time_limit = 30; }
  void TearDown() override {
    end_extra_searches();
    reap_unstarted_searches(true);
  }

  // Searches are forked from the state this leaves behind, so it comes before fork_extra_searches.
  // The deadline is set last, and preparing takes nothing from it.
  void prepare(const std::string& text) {
    ASSERT_EQ(load_level(text), STATUS_OK);
    prepare_searches();
    set_deadline_in_ms(int64_t{time_limit} * 1000);
  }
};

TEST_F(ExtraSearches, StartedSearchSendsASolutionThatReplays) {
  prepare(MICROBAN_2);
  ASSERT_EQ(fork_extra_searches(2), 2);
  EXPECT_EQ(extra_searches_running(), 0);  // forked searches wait for their start
  ASSERT_TRUE(start_next_extra_search());
  EXPECT_EQ(extra_searches_running(), 1);
  // Shorter than the 30 seconds of the searches themselves; if it runs out, the check of the
  // configuration below fails instead of the test hanging.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!poll_extra_searches() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(extra_solution_config(), 1);
  ASSERT_FALSE(extra_solution().empty());
  // replay_check takes no argument and judges what stands in solution_text.
  std::strcpy(solution_text, extra_solution().c_str());
  EXPECT_EQ(replay_check(), 1);
  // TearDown makes both calls again, so they must bear being repeated with nothing left to end.
  end_extra_searches();
  reap_unstarted_searches(true);
  EXPECT_TRUE(no_child_left());
}

TEST_F(ExtraSearches, WaitingSearchesEndWithoutRunning) {
  prepare(MICROBAN_2);
  ASSERT_EQ(fork_extra_searches(3), 3);
  EXPECT_FALSE(poll_extra_searches());
  end_extra_searches();
  EXPECT_EQ(extra_searches_running(), 0);
  // Once ended, the forked searches cannot be started any more.
  EXPECT_FALSE(start_next_extra_search());
  // Told to end, each goes by itself: reaping them needs no signal.
  reap_unstarted_searches(true);
  EXPECT_TRUE(no_child_left());
}

// A solver killed outright takes its searches with it, waiting or running.
TEST_F(ExtraSearches, KilledSolverLeavesNoSearchBehind) {
  // The started search must still be at work when its solver is killed, which a quickly solved
  // level would not ensure.
  prepare(LONG_LEVEL);
  int pids[2];
  ASSERT_EQ(pipe(pids), 0);
  const pid_t solver = fork();
  ASSERT_GE(solver, 0);
  // This child plays the solver. Its searches are no children of the test, which cannot wait for
  // them and has to learn their pids through the pipe.
  if (solver == 0) {
    const int32_t made = fork_extra_searches(3);
    start_next_extra_search();
    std::vector<pid_t> children;
    // The solver's children, as the system lists them.
    std::ifstream list("/proc/self/task/" + std::to_string(getpid()) + "/children");
    for (pid_t pid; list >> pid;) children.push_back(pid);
    const int32_t n = static_cast<int32_t>(children.size());
    (void)!write(pids[1], &n, sizeof n);
    (void)!write(pids[1], children.data(), sizeof(pid_t) * children.size());
    (void)made;
    // Stays alive until the signal comes. _exit keeps the copy of the test program from ever going
    // on with the tests.
    pause();
    _exit(0);
  }
  // With its own writing end open, the test would wait in read for ever if the solver died before
  // writing.
  close(pids[1]);
  int32_t n = 0;
  ASSERT_EQ(read(pids[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
  std::vector<pid_t> children(static_cast<size_t>(n));
  if (n > 0) {
    ASSERT_GT(read(pids[0], children.data(), sizeof(pid_t) * children.size()), 0);
  }
  close(pids[0]);
  ASSERT_EQ(n, 3);
  // SIGKILL cannot be caught, so the solver gets no chance to end its searches itself.
  kill(solver, SIGKILL);
  waitpid(solver, nullptr, 0);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (const pid_t pid : children) {
    while (!process_gone(pid) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(process_gone(pid)) << pid;
  }
}

TEST_F(ExtraSearches, SolveWithMoreCoresReplaysAndLeavesNoProcess) {
#ifdef PUSHSOLVE_SANITIZED
  const std::vector<int32_t> core_counts = {4};  // several times slower there
#else
  const std::vector<int32_t> core_counts = {1, 2, 4};
#endif
  for (const int32_t cores : core_counts) {
    search_cores = cores;
    // Loaded again for each count, so that every solve starts from the level and not from what the
    // last one left.
    ASSERT_EQ(load_level(many_boxes_level()), STATUS_OK);
    EXPECT_EQ(solve(), STATUS_SOLVED) << cores;
    EXPECT_EQ(replay_check(), 1) << cores;
    reap_unstarted_searches(true);
    EXPECT_TRUE(no_child_left()) << cores;
  }
  // The count is shared by the whole program, so it is put back for the tests that follow.
  search_cores = 2;
}

}  // namespace
