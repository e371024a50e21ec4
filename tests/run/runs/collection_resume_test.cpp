// Collection runs that lose nothing: the solutions file rewritten after every level, so a
// stop keeps what was finished; a second run going on from there; a file that a failure
// never replaces.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/solutions_entries.h"
#include "support/test_support.h"

namespace {

const std::string ONE_PUSH = "#####\n#   #\n#@$.#\n#   #\n#####\n";
const std::string TWO_BOXES = "#######\n#@ $ .#\n#  $ .#\n#######\n";
const std::string* const BOARDS[] = {&ONE_PUSH, &TWO_BOXES};

// Two levels solved in moments, then levels that once held the solver far past its limit,
// from the first maze on: the open rooms before it are solved in moments now, and the mazes
// still run to the limit.
std::string collection_with_stalls() {
  std::ifstream stress(std::string(PUSHSOLVE_SOURCE_DIR) + "/tests/stress/stress_found.txt");
  std::stringstream text;
  text << stress.rdbuf();
  const std::string all = text.str();
  const size_t maze = all.find("\n; maze_");
  return "; One push\n" + ONE_PUSH + "\n; Two boxes\n" + TWO_BOXES + all.substr(maze);
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ProgramRun, AStoppedCollectionRunKeepsItsLevelsAndTheSameCommandGoesOn) {
  write_file("levels.txt", collection_with_stalls());
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    unlink(path("sols.sok").c_str());
    // Stopped in the third level, long before its limit.
    const std::vector<std::string> args{"-in", "levels.txt", "-out", "sols.sok", "-level", "1-3"};
    std::vector<std::string> stopped_args = args;
    stopped_args.insert(stopped_args.end(), {"-time", "60"});
    const run_result stopped = run_command(PUSHSOLVE_BINARY, stopped_args, 60, {}, signal_number, 1500);
    EXPECT_FALSE(stopped.exited);
    EXPECT_EQ(stopped.signal, signal_number);
    EXPECT_LT(stopped.seconds, 5.0);
    EXPECT_EQ(stopped.err,
              std::string("pushsolve: stopped by ") +
                  (signal_number == SIGINT ? "SIGINT (Ctrl-C)" : "SIGTERM") +
                  "; the solutions file 'sols.sok' holds every level finished, 2 levels of this run"
                  " among them; the same command goes on from there\n");
    const std::vector<std::string> first = entries_of(read_file("sols.sok"));
    ASSERT_EQ(first.size(), 2u) << read_file("sols.sok");
    for (size_t k = 0; k < 2; ++k) EXPECT_TRUE(independent_replay(*BOARDS[k], moves_of(first[k]))) << first[k];

    // The same command again: the two levels are kept, the third is searched.
    std::vector<std::string> again = args;
    again.insert(again.end(), {"-time", "1", "-v", "-status"});
    const run_result second = run(again);
    EXPECT_EQ(second.exit_code, 1);
    EXPECT_NE(second.err.find("pushsolve: 'sols.sok' already solves 2 levels of the 3 chosen, kept and"
                              " not searched again; 1 chosen level whose board is not in it is searched\n"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(count_of(second.err, "pushsolve: level "), 1u) << second.err;
    EXPECT_NE(second.err.find("pushsolve: level 3 of "), std::string::npos) << second.err;
    const std::vector<std::string> whole = entries_of(read_file("sols.sok"));
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole[0], first[0]);
    EXPECT_EQ(whole[1], first[1]);
    EXPECT_NE(whole[2].find("\nNot solved: no solution found within 1 s"), std::string::npos) << whole[2];
  }

  // A solution edited so that it no longer solves its level: that level is searched again,
  // and the levels outside the chosen ones stay in the file as they were.
  std::string file = read_file("sols.sok");
  const std::vector<std::string> before = entries_of(file);
  const std::string moves = moves_of(before[0]);
  const size_t at = file.find("\n" + moves + "\n");
  ASSERT_NE(at, std::string::npos);
  file.replace(at + 1, moves.size(), "L");
  write_file("sols.sok", file);
  const run_result edited = run({"-in", "levels.txt", "-out", "sols.sok", "-level", "1-2", "-v"});
  EXPECT_NE(edited.err.find("already solves 1 level of the 2 chosen, kept and not searched again; 1 "
                            "solution there failed the replay check and its level is searched again"),
            std::string::npos)
      << edited.err;
  EXPECT_NE(edited.err.find("pushsolve: level 1 of "), std::string::npos) << edited.err;
  EXPECT_EQ(edited.err.find("pushsolve: level 2 of "), std::string::npos) << edited.err;
  std::vector<std::string> after = entries_of(read_file("sols.sok"));
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(independent_replay(ONE_PUSH, moves_of(after[0]))) << after[0];
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[2]);

  // -force searches every chosen level again, and a level keeps its solution where the new
  // run finds none: a negative limit ends every search at its first look at the clock, so
  // only the level of one push is solved again.
  const run_result forced =
      run({"-in", "levels.txt", "-out", "sols.sok", "-level", "1-3", "-force", "-time", "-1", "-v"});
  EXPECT_EQ(count_of(forced.err, "pushsolve: level "), 3u) << forced.err;
  EXPECT_NE(forced.err.find("(Two boxes): no solution found"), std::string::npos) << forced.err;
  EXPECT_EQ(count_of(forced.err, "; the earlier solution is kept"), 1u) << forced.err;
  const std::vector<std::string> kept = entries_of(read_file("sols.sok"));
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_TRUE(independent_replay(ONE_PUSH, moves_of(kept[0]))) << kept[0];
  EXPECT_EQ(kept[1], after[1]);
}

TEST_F(ProgramRun, OutOfMemoryNeverReplacesASolutionsFile) {
#ifdef PUSHSOLVE_UNDER_SANITIZER
  GTEST_SKIP() << "sanitizer shadow memory does not fit under an address-space limit";
#else
  write_file("levels.txt", "; One push\n" + ONE_PUSH + "\n; Two boxes\n" + TWO_BOXES);
  ASSERT_EQ(run({"-in", "levels.txt", "-out", "sols.sok", "-level", "all"}).exit_code, 0);
  const std::string held = read_file("sols.sok");
  ASSERT_EQ(entries_of(held).size(), 2u);
  struct {
    std::vector<std::string> level;  // the -level arguments
  } cases[] = {{{"-level", "all"}}, {{"-level", "1-2"}}, {{"-level", "1"}}, {{}}};
  for (auto& c : cases) {
    std::string command = std::string("ulimit -v 400000 && exec '") + PUSHSOLVE_BINARY +
                          "' -in levels.txt -out sols.sok -status";
    for (const std::string& arg : c.level) command += " " + arg;
    SCOPED_TRACE(command);
    const run_result r = run_command("/bin/sh", {"-c", command}, 60);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.rfind("pushsolve: out of memory: a level's searches need at least ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(", and the address-space limit (ulimit -v) leaves "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; nothing is searched and 'sols.sok' is left as it was\n"), std::string::npos) << r.err;
    EXPECT_EQ(read_file("sols.sok"), held);
  }
#endif
}

}  // namespace
