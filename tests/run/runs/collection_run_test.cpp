// Levels of a collection (-level N, -level all and its solutions file), a stop by a signal,
// and the live line at a terminal: the program run as a separate process, and once in this
// process for the working areas' reuse from level to level.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/run_state.h"
#include "base/status_codes.h"
#include "run/runs/command_line.h"
#include "run/runs/level_jobs.h"
#include "run/runs/live_line.h"
#include "run/files/solutions_file.h"
#include "run/portfolio/solve_driver.h"
#include "support/program_run.h"
#include "support/solutions_entries.h"
#include "support/test_levels.h"
#include "support/test_support.h"

namespace {

const std::string ONE_PUSH = "#####\n#   #\n#@$.#\n#   #\n#####\n";
const std::string TWO_PLAYERS = "#####\n#@$.#\n#@  #\n#####\n";
const std::string DEAD_BOX = "#####\n#@ .#\n#$  #\n#####\n";
const std::string TWO_BOXES = "#######\n#@ $ .#\n#  $ .#\n#######\n";

// Notes before the first level, comment titles, a note between two levels: four levels,
// one rejected and one that no solution solves.
const std::string COLLECTION = "; Collection: Test levels\n; Author: nobody\nA free note line.\n\n" +
                               std::string("; One push\n") + ONE_PUSH + "\n; Two players\n" +
                               TWO_PLAYERS + "\n; Dead box\n" + DEAD_BOX +
                               "\nComment: a note on the dead box\n\n; Two boxes\n" + TWO_BOXES;

const char* const TITLES[] = {"One push", "Two players", "Dead box", "Two boxes"};
const std::string* const BOARDS[] = {&ONE_PUSH, &TWO_PLAYERS, &DEAD_BOX, &TWO_BOXES};

// The levels of the stress collection run long: on this maze of 22 boxes no search finds a
// solution within several seconds.
const char* const STALLING_LEVEL = "5";
std::string stress_collection() {
  return std::string(PUSHSOLVE_SOURCE_DIR) + "/tests/stress/stress_found.txt";
}

size_t lines_in(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(ProgramRun, LevelSolvesTheNthLevelOfACollection) {
  write_file("levels.txt", COLLECTION);
  struct {
    const char* level;
    int code;          // with -status
    const char* said;  // in the end line with -v; "" when nothing is written
    const std::string* board;
  } cases[] = {
      {"1", 0, "solved: ", &ONE_PUSH},
      {"2", 2, "rejected: 2 players", nullptr},
      {"3", 1, "no solution exists", nullptr},
      {"4", 0, "solved: ", &TWO_BOXES},
      {"04", 0, "solved: ", &TWO_BOXES},
      // Usage errors: nothing is written, one line says why.
      {"5", 3, "holds 4 levels", nullptr},
      {"99999999999999999999", 3, "holds 4 levels", nullptr},
      {"0", 3, "is no level", nullptr},
      {"-1", 3, "is no level", nullptr},
      {"abc", 3, "is no level", nullptr},
      {"2x", 3, "is no level", nullptr},
      {"", 3, "is no level", nullptr},
      {"ALL", 3, "is no level", nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string("-level '") + c.level + "'");
    const std::vector<std::string> args{"-in", "levels.txt", "-out", "sol.txt", "-level", c.level};
    const run_result plain = run(args);
    EXPECT_TRUE(plain.exited);
    EXPECT_EQ(plain.exit_code, 0);
    // The threads race, so a second run may find a shorter solution and say it replaces
    // the first: the told run starts from no solutions file.
    unlink(path("sol.txt").c_str());
    std::vector<std::string> told = args;
    told.insert(told.end(), {"-v", "-status"});
    const run_result r = run(told);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (c.code == 3) {
      EXPECT_EQ(plain.err, r.err);  // a usage error is said with or without -v
      EXPECT_EQ(lines_in(r.err), 1u) << r.err;
      EXPECT_FALSE(exists("sol.txt"));
      continue;
    }
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(lines_in(r.err), 1u) << r.err;
    if (c.board) {
      expect_solution("sol.txt", *c.board);
    } else {
      EXPECT_EQ(read_file("sol.txt"), "");
    }
    ASSERT_EQ(unlink(path("sol.txt").c_str()), 0);
  }
  // A file of no level at all gives the same usage error for a number and for all.
  write_file("none.txt", "no board here\n");
  for (const char* level : {"1", "all"}) {
    const run_result r = run({"-in", "none.txt", "-out", "sol.txt", "-level", level, "-status"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("holds no level"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("sol.txt"));
  }
}

// Without -level a collection is read as before: its first level alone, within the first
// 12,000 bytes, quietly and with exit code 0 off a terminal.
TEST_F(ProgramRun, WithoutLevelACollectionIsReadAsBefore) {
  write_file("levels.txt", COLLECTION);
  write_file("late.txt", std::string(12000, ';') + "\n" + ONE_PUSH);
  struct {
    const char* file;
    const std::string* solved;  // the level whose solution is written, or none
  } cases[] = {{"levels.txt", &ONE_PUSH}, {"late.txt", nullptr}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    const run_result r = run({"-in", c.file, "-out", "sol.txt", "-time", "5"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    expect_clean_exit(r);
    if (c.solved) {
      expect_solution("sol.txt", *c.solved);
    } else {
      EXPECT_EQ(read_file("sol.txt"), "");
    }
    // With -v a person is told of the other levels and how to pick them; a file of one
    // level has none to tell of.
    const run_result told = run({"-in", c.file, "-out", "sol.txt", "-time", "5", "-v"});
    if (c.solved) {
      EXPECT_NE(told.err.find(std::string("\npushsolve: '") + c.file +
                              "' holds 4 levels and this run solves the first; -level N, a list"
                              " such as -level 3-7, or -level all picks others\n"),
                std::string::npos)
          << told.err;
      EXPECT_EQ(told.err.rfind("pushsolve: solved: ", 0), 0u) << told.err;
    } else {
      EXPECT_EQ(told.err.find(" holds "), std::string::npos) << told.err;
    }
    // -level 1 reads the whole file: the level past the first 12,000 bytes is found.
    ASSERT_EQ(run({"-in", c.file, "-out", "sol.txt", "-level", "1"}).exit_code, 0);
    expect_solution("sol.txt", ONE_PUSH);
  }
}

TEST_F(ProgramRun, LevelAllWritesOneSolutionsFileInTheSokLayout) {
  write_file("levels.txt", COLLECTION);
  const run_result plain = run({"-in", "levels.txt", "-out", "sols.sok", "-level", "all", "-time", "20"});
  EXPECT_TRUE(plain.exited);
  EXPECT_EQ(plain.exit_code, 0);
  EXPECT_EQ(plain.err, "");  // off a terminal and without -v, as quiet as one level
  const std::string file = read_file("sols.sok");
  ASSERT_TRUE(starts_with_solutions_mark(file)) << file;
  // Notes, then every level after a blank line: title, board, then its solution or a note.
  const std::string notes = file.substr(0, file.find("\n\n") + 1);
  EXPECT_EQ(lines_in(notes), 3u) << notes;
  EXPECT_NE(notes.find("Solved: 2 of 4 levels\n"), std::string::npos) << notes;
  const std::vector<std::string> entries = entries_of(file);
  ASSERT_EQ(entries.size(), 4u) << file;
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(TITLES[k]);
    const std::string head = std::string(TITLES[k]) + "\n" + *BOARDS[k] + "\n";
    ASSERT_EQ(entries[k].rfind(head, 0), 0u) << entries[k];
    const std::string rest = entries[k].substr(head.size());
    if (k == 0 || k == 3) {
      const size_t end = rest.find('\n');
      const std::string title = rest.substr(0, end);
      const std::string moves = rest.substr(end + 1, rest.size() - end - 2);
      EXPECT_TRUE(independent_replay(*BOARDS[k], moves)) << moves;
      const auto pushes =
          std::count_if(moves.begin(), moves.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; });
      EXPECT_EQ(title, "Solution (" + std::to_string(moves.size()) + "/" + std::to_string(pushes) + ")");
    } else {
      EXPECT_EQ(rest.rfind("Not solved: ", 0), 0u) << rest;
      EXPECT_NE(rest.find(k == 1 ? "rejected: 2 players" : "no solution exists"), std::string::npos);
      EXPECT_EQ(lines_in(rest), 1u) << rest;
    }
  }
  // A line per level and a summary with -v; -status says whether every level was solved.
  const run_result told =
      run({"-in", "levels.txt", "-out", "told.sok", "-level", "all", "-v", "-status"});
  EXPECT_EQ(told.exit_code, 1);
  EXPECT_EQ(lines_in(told.err), 5u) << told.err;
  EXPECT_NE(told.err.find("pushsolve: level 3 of 4 (Dead box): no solution exists"), std::string::npos)
      << told.err;
  EXPECT_NE(told.err.find("pushsolve: solved 2 of 4 levels in "), std::string::npos) << told.err;
  write_file("solvable.txt", "; a\n" + ONE_PUSH + "\n; b\n" + TWO_BOXES);
  const run_result all = run({"-in", "solvable.txt", "-out", "-", "-level", "all", "-status"});
  EXPECT_EQ(all.exit_code, 0);
  EXPECT_TRUE(starts_with_solutions_mark(all.out)) << all.out;
  EXPECT_EQ(entries_of(all.out).size(), 2u) << all.out;
}

// A list of numbers and ranges, as the runner's --levels takes it, chooses levels for a
// solutions file that holds them in file order; a range past the last level, an empty one
// or a range the wrong way round is a usage error that writes nothing.
TEST_F(ProgramRun, LevelListsAndRangesChooseTheLevelsOfTheSolutionsFile) {
  write_file("levels.txt", COLLECTION);
  struct {
    const char* level;
    std::vector<size_t> titles;  // indices into TITLES, in the file's order; none: a usage error
    const char* said = "";       // the usage error's line
  } cases[] = {
      {"1-2", {0, 1}},
      {"2,4", {1, 3}},
      {"4,1", {0, 3}},
      {"1-2,2-3", {0, 1, 2}},
      {" 3 - 4 ", {2, 3}},
      {"4-4", {3}},  // one level, but a range: a solutions file
      {"1,,4,", {0, 3}},
      {"1-5", {}, "-level 1-5: 'levels.txt' holds 4 levels; nothing is written"},
      {"3-1", {}, "-level '3-1' is no level (a range goes from the smaller number to the larger)"},
      {"0-2", {}, "-level '0-2' is no level (levels are counted from 1)"},
      {"1-", {}, "-level '1-' is no level: give a number from 1"},
      {",", {}, "-level ',' is no level: give a number from 1"},
      {"1;2", {}, "-level '1;2' is no level: give a number from 1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string("-level '") + c.level + "'");
    const run_result r =
        run({"-in", "levels.txt", "-out", "sols.sok", "-level", c.level, "-status", "-time", "10"});
    if (c.titles.empty()) {
      EXPECT_EQ(r.exit_code, 3);
      EXPECT_EQ(r.err.rfind(std::string("pushsolve: ") + c.said, 0), 0u) << r.err;
      EXPECT_EQ(lines_in(r.err), 1u) << r.err;
      EXPECT_FALSE(exists("sols.sok"));
      continue;
    }
    const std::string file = read_file("sols.sok");
    ASSERT_TRUE(starts_with_solutions_mark(file)) << file;
    const std::vector<std::string> entries = entries_of(file);
    ASSERT_EQ(entries.size(), c.titles.size()) << file;
    bool every_solved = true;
    for (size_t i = 0; i < entries.size(); ++i) {
      const size_t k = c.titles[i];
      EXPECT_EQ(entries[i].rfind(std::string(TITLES[k]) + "\n" + *BOARDS[k] + "\n", 0), 0u) << entries[i];
      every_solved = every_solved && (k == 0 || k == 3);
    }
    EXPECT_EQ(r.exit_code, every_solved ? 0 : 1);
    ASSERT_EQ(unlink(path("sols.sok").c_str()), 0);
  }
}

// -jobs runs levels side by side, each in a process of its own: the solutions file holds
// the same levels with the same verdicts, in level order, however the levels end.
TEST_F(ProgramRun, LevelsSideBySideWriteTheSameSolutionsFileInLevelOrder) {
  std::string file;
  for (int round = 0; round < 3; ++round)
    for (size_t k = 0; k < 4; ++k) file += std::string("; ") + TITLES[k] + "\n" + *BOARDS[k] + "\n";
  write_file("levels.txt", file);
  auto verdicts = [&](const std::string& name) {
    std::vector<std::string> seen;
    for (const std::string& entry : entries_of(read_file(name))) {
      const size_t note = entry.find("\n\n");
      seen.push_back(entry.substr(0, note) + (moves_of(entry) == "-" ? entry.substr(note) : " solved"));
    }
    return seen;
  };
  ASSERT_EQ(run({"-in", "levels.txt", "-out", "one.sok", "-level", "all", "-time", "20"}).exit_code, 0);
  for (const char* jobs : {"2", "4", "12"}) {
    SCOPED_TRACE(std::string("-jobs ") + jobs);
    const run_result r =
        run({"-in", "levels.txt", "-out", "side.sok", "-level", "all", "-jobs", jobs, "-time", "20", "-v", "-status"});
    EXPECT_EQ(r.exit_code, 1);
    // A line per level, then the summary (after a line saying what held -jobs back, if any).
    size_t level_lines = 0;
    for (size_t at = r.err.find("pushsolve: level "); at != std::string::npos;
         at = r.err.find("pushsolve: level ", at + 1))
      ++level_lines;
    EXPECT_EQ(level_lines, 12u) << r.err;
    EXPECT_NE(r.err.find("pushsolve: solved 6 of 12 levels in "), std::string::npos) << r.err;
    EXPECT_EQ(verdicts("side.sok"), verdicts("one.sok"));
    for (const std::string& entry : entries_of(read_file("side.sok"))) {
      const std::string moves = moves_of(entry);
      if (moves == "-") continue;
      const size_t board = entry.find('\n') + 1;
      EXPECT_TRUE(independent_replay(entry.substr(board, entry.find("\n\n") - board + 1), moves)) << entry;
    }
    ASSERT_EQ(unlink(path("side.sok").c_str()), 0);
  }
  // With one level there is nothing to run side by side.
  const run_result one = run({"-in", "levels.txt", "-out", "sol.txt", "-level", "1", "-jobs", "4"});
  EXPECT_EQ(one.err, "pushsolve: -jobs is for a run of several levels (-level all or a list); one level"
                     " runs alone\n");
  expect_solution("sol.txt", ONE_PUSH);
}

TEST(LevelJobs, AreHeldToTheCoresAndTheMemoryOfEveryLevelsSearches) {
  constexpr size_t GB = 1000000000;
  struct {
    int32_t wanted, cores, cpus;
    size_t memory;
    size_t level;  // -memory, 0 when not given
    int32_t jobs;
    const char* why;
  } cases[] = {
      {4, 2, 16, 64 * GB, 0, 4, ""},
      {4, 2, 0, 0, 0, 4, ""},  // nothing known holds nothing back
      {8, 2, 15, 64 * GB, 0, 7, "-jobs 8: this process may use 15 cores, 2 a level; 7 run at once"},
      {4, 1, 4, 64 * GB, 0, 4, ""},
      {4, 4, 6, 64 * GB, 0, 1, "-jobs 4: this process may use 6 cores, 4 a level; 1 run at once"},
      {4, 2, 16, 10 * GB, 0, 2, "-jobs 4: 10.0 GB of memory is free, room for 2 levels at once; 2 run at once"},
      {4, 1, 16, 10 * GB, 0, 2, "-jobs 4: 10.0 GB of memory is free, room for 2 levels at once; 2 run at once"},
      {4, 2, 16, 2 * GB, 0, 1, "-jobs 4: 2.0 GB of memory is free, room for 0 levels at once; 1 run at once"},
      // -memory divides the machine: each level takes that much.
      {8, 2, 16, 10 * GB, 1 * GB, 8, ""},
      {8, 2, 16, 10 * GB, 3 * GB, 3,
       "-jobs 8: 10.0 GB of memory is free, room for 3 levels of -memory 3000 at once; 3 run at once"},
  };
  for (auto& c : cases) {
    std::string why;
    EXPECT_EQ(fit_job_count(c.wanted, c.cores, c.cpus, c.memory, c.level, why), c.jobs) << c.why;
    EXPECT_EQ(why, c.why);
  }
}

TEST_F(ProgramRun, AnOldSolutionsFileIsReplacedButACollectionIsLeftAlone) {
  write_file("levels.txt", COLLECTION);
  write_file("solvable.txt", "; a\n" + ONE_PUSH);
  ASSERT_EQ(run({"-in", "solvable.txt", "-out", "old.sok", "-level", "all"}).exit_code, 0);
  const std::string ours = read_file("old.sok");
  ASSERT_TRUE(starts_with_solutions_mark(ours));
  std::string crlf;
  for (char ch : ours) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  struct {
    const char* name;
    std::string held;
    bool replaced;
  } cases[] = {
      {"our solutions file", ours, true},
      {"ours with CR LF line ends", crlf, true},
      {"a solution line", "RRR\n", true},
      {"a collection", COLLECTION, false},
      {"a collection that quotes the mark later", "\n" + ours, false},
      {"the mark changed by hand", ":: Solutions by pushsolve -level all, edited\n" + ours, false},
      {"the mark without a line end", SOLUTIONS_FILE_MARK, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* level : {"all", "1"}) {
      write_file("out.sok", c.held);
      const run_result r =
          run({"-in", "levels.txt", "-out", "out.sok", "-level", level, "-status", "-time", "5"});
      if (c.replaced) {
        EXPECT_NE(r.exit_code, 3) << r.err;
        EXPECT_NE(read_file("out.sok"), c.held);
      } else {
        EXPECT_EQ(r.exit_code, 3);
        EXPECT_NE(r.err.find("holds something other than a solution"), std::string::npos) << r.err;
        EXPECT_EQ(read_file("out.sok"), c.held);
        // -force replaces it all the same.
        run({"-in", "levels.txt", "-out", "out.sok", "-level", level, "-force", "-time", "5"});
        EXPECT_NE(read_file("out.sok"), c.held);
      }
    }
  }
}

// Each level's searches start from a clean state: a level solved after others in one
// process gets exactly the solution it gets first. One thread alone is deterministic, so
// any difference is state that the level before left behind.
TEST_F(ProgramRun, LevelsSolvedInOneProcessSeeNothingOfTheLevelsBefore) {
  const std::string microban_3 =
      "  ####\n###  ####\n#     $ #\n# #  #$ #\n# . .#@ #\n#########\n";
  const std::string levels[] = {std::string(MICROBAN_1), microban_3, TWO_BOXES, DEAD_BOX};
  std::string file;
  for (int round = 0; round < 2; ++round)
    for (const std::string& level : levels) file += "; level\n" + level + "\n";
  write_file("levels.txt", file);
  const std::string in = path("levels.txt");
  for (int32_t threads : {THREAD_A, THREAD_B, THREADS_BOTH}) {
    SCOPED_TRACE(threads);
    const std::string out = path("sols.sok");
    std::vector<std::string> args{"pushsolve", "-in", in, "-out", out, "-level", "all", "-time", "20"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int32_t code = run_program_with(static_cast<int>(args.size()), argv.data(), threads);
    // The program caught Ctrl-C for its run; the test program ends by it again.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    ASSERT_EQ(code, 0);
    const std::vector<std::string> entries = entries_of(read_file("sols.sok"));
    ASSERT_EQ(entries.size(), 8u);
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const bool proved = entries[k].find("\nNot solved: no solution exists") != std::string::npos;
      const bool solved = entries[k].find("\nSolution (") != std::string::npos;
      EXPECT_EQ(proved, k == 3) << entries[k];
      EXPECT_EQ(solved, k != 3) << entries[k];
      // Both threads race, so then only the verdicts must agree, and the solutions replay.
      if (threads != THREADS_BOTH) {
        EXPECT_EQ(entries[k], entries[k + 4]);
      }
      const std::string head = "level\n" + levels[k] + "\nSolution (";
      for (const std::string& entry : {entries[k], entries[k + 4]}) {
        if (entry.rfind(head, 0) != 0) continue;
        const size_t moves_at = entry.find('\n', head.size()) + 1;
        EXPECT_TRUE(independent_replay(levels[k], entry.substr(moves_at, entry.size() - moves_at - 1)))
            << entry;
      }
    }
  }
}

TEST_F(ProgramRun, AStopSignalSaysSoAndWritesNothing) {
  const std::string collection = stress_collection();
  struct {
    int signal_number;
    bool status;
    const char* level;
    const char* said;
    std::vector<std::string> more = {};
  } cases[] = {
      {SIGINT, false, STALLING_LEVEL, "stopped by SIGINT (Ctrl-C)"},
      {SIGINT, true, STALLING_LEVEL, "stopped by SIGINT (Ctrl-C)"},
      {SIGTERM, false, STALLING_LEVEL, "stopped by SIGTERM"},
      {SIGTERM, true, "all", "stopped by SIGTERM"},
      // The solution file holds no solution of this level, so the run searches first.
      {SIGINT, false, STALLING_LEVEL, "stopped by SIGINT (Ctrl-C)", {"-optimize", "pushes"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.said) + (c.status ? " -status -level " : " -level ") + c.level +
                 testing::PrintToString(c.more));
    write_file("sol.txt", "RURD\n");
    std::vector<std::string> args{"-in", collection, "-out", "sol.txt", "-level", c.level, "-time", "60"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    if (c.status) args.push_back("-status");
    const run_result r = run_command(PUSHSOLVE_BINARY, args, 60, {}, c.signal_number, 700);
    EXPECT_LT(r.seconds, 5.0);  // the searches stop at once, not at the limit
    EXPECT_EQ(read_file("sol.txt"), "RURD\n");
    EXPECT_EQ(r.err, std::string("pushsolve: ") + c.said +
                         "; the solution file 'sol.txt' is left as it was\n");
    if (c.status) {
      EXPECT_TRUE(r.exited);
      EXPECT_EQ(r.exit_code, 128 + c.signal_number);
    } else {
      // Ended by the signal itself, as without the handler: a shell's loop stops.
      EXPECT_FALSE(r.exited);
      EXPECT_EQ(r.signal, c.signal_number);
    }
  }
  // A signal ignored from the start stays ignored: the run goes on to its limit.
  write_file("sol.txt", "RURD\n");
  const run_result ignored = run_command(
      PUSHSOLVE_BINARY, {"-in", collection, "-out", "sol.txt", "-level", STALLING_LEVEL, "-time", "2"}, 60,
      [] { signal(SIGINT, SIG_IGN); }, SIGINT, 300);
  EXPECT_TRUE(ignored.exited);
  EXPECT_EQ(ignored.exit_code, 0);
  EXPECT_EQ(ignored.err, "");
  EXPECT_EQ(read_file("sol.txt"), "");
}

// Standard error on a terminal: a pseudo-terminal whose other side this process reads.
// Its side stays open here until the program has ended, so that reading this side ends
// only once everything the program wrote has been read.
struct pseudo_terminal {
  int master = -1;
  int slave = -1;
  std::string slave_name;
  std::string seen;
  std::thread reader;

  pseudo_terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slave_name = ptsname(master);
    slave = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
    reader = std::thread([this] {
      char buf[4096];
      for (;;) {
        const ssize_t got = read(master, buf, sizeof buf);
        if (got <= 0) break;  // EIO once the program has closed its side
        seen.append(buf, static_cast<size_t>(got));
      }
    });
  }
  void close_slave() {
    if (slave >= 0) close(slave);
    slave = -1;
  }
  ~pseudo_terminal() {
    close_slave();
    if (reader.joinable()) reader.join();
    if (master >= 0) close(master);
  }
};

TEST_F(ProgramRun, TheLiveLineIsRedrawnAtATerminalAndClearedBeforeTheEndLine) {
  const std::string collection = stress_collection();
  const std::vector<std::string> args{"-in", collection, "-out", "sol.txt", "-level", STALLING_LEVEL,
                                      "-time", "3"};
  std::string seen;
  {
    pseudo_terminal terminal;
    ASSERT_FALSE(terminal.slave_name.empty());
    const std::string slave = terminal.slave_name;
    const run_result r = run_command(PUSHSOLVE_BINARY, args, 60, [slave] {
      const int fd = open(slave.c_str(), O_RDWR);
      if (fd >= 0) dup2(fd, 2);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.err, "");
    terminal.close_slave();
    terminal.reader.join();
    seen = terminal.seen;
  }
  // About once a second, each in place of the one before, and then cleared.
  const std::string end_line = "no solution found within 3 s";
  const size_t end_at = seen.find("pushsolve: " + end_line);
  ASSERT_NE(end_at, std::string::npos) << seen;
  const std::string live = seen.substr(0, end_at);
  EXPECT_EQ(live.find('\n'), std::string::npos) << live;
  EXPECT_GE(std::count(live.begin(), live.end(), '\r'), 3) << live;
  EXPECT_NE(live.find("\rpushsolve: 1 s, thread A phase 1 "), std::string::npos) << live;
  EXPECT_NE(live.find("\rpushsolve: 2 s, thread A phase 1 "), std::string::npos) << live;
  EXPECT_NE(live.find(", thread B "), std::string::npos) << live;  // it takes this level
  // The memory the run holds ends each line, in MB or, past a thousand, in GB.
  EXPECT_TRUE(live.find(" MB\x1b[K") != std::string::npos || live.find(" GB\x1b[K") != std::string::npos) << live;
  EXPECT_EQ(live.substr(live.size() - 4), "\r\x1b[K") << live;
  // Off a terminal, -v gives the end line alone, with the most memory the run's processes
  // held at once, and without -v nothing is said.
  std::vector<std::string> told = args;
  told.push_back("-v");
  const std::string told_err = run(told).err;
  EXPECT_EQ(told_err.rfind("pushsolve: " + end_line + "; memory: peak ", 0), 0u) << told_err;
  EXPECT_EQ(told_err.substr(told_err.size() - 4), " MB\n") << told_err;
  EXPECT_EQ(std::count(told_err.begin(), told_err.end(), '\n'), 1) << told_err;
  const run_result quiet = run(args);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.exit_code, 0);
}

TEST(LiveLine, SaysTheSecondsTheSearchOfEachRunningThreadAndTheMemory) {
  struct {
    int32_t forward, forward_doing, reverse, reverse_doing;
    int64_t ms;
    size_t bytes;
    const char* text;
  } cases[] = {
      {STATUS_OK, ACTIVITY_TARGET_STAGE + 7 * ACTIVITY_STAGE, STATUS_OK, ACTIVITY_GENERAL, 12999,
       size_t{1288} << 20, "12 s, thread A phase 1 stage 7, thread B general search, 1.3 GB"},
      {STATUS_OK, ACTIVITY_PLAN_SEARCH, STATUS_OK, ACTIVITY_GOAL_ROOM, 0, size_t{5} << 20,
       "0 s, thread A phase 1 plan search, thread B goal-room search, 5 MB"},
      {STATUS_NO_SOLUTION, ACTIVITY_PHASE_TWO, STATUS_OK, ACTIVITY_GENERAL, 3000, size_t{300} << 20,
       "3 s, thread B general search, 300 MB"},
      {STATUS_OK, ACTIVITY_SIDE_ALONE, STATUS_TOO_MANY_BOXES, ACTIVITY_NONE, 61000, size_t{2} << 30,
       "61 s, thread A side search, 2.0 GB"},
      {STATUS_OK, ACTIVITY_PHASE_TWO, STATUS_OK, ACTIVITY_NONE, 1000, 0,
       "1 s, thread A phase 2, thread B starting, 0 MB"},
  };
  for (auto& c : cases) {
    forward_status = c.forward;
    forward_activity = c.forward_doing;
    reverse_status = c.reverse;
    reverse_activity = c.reverse_doing;
    EXPECT_EQ(live_line_text(c.ms, c.bytes), c.text);
  }
  forward_status = 0;
  reverse_status = 0;
}

}  // namespace
