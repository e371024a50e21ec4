// -optimize and -from: the program run as a separate process on small levels, each solution
// it writes replayed apart from the program; and the optimising step in this process, for
// what ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "run/runs/live_line.h"
#include "run/runs/optimise_step.h"
#include "run/portfolio/replay_check.h"
#include "support/program_run.h"
#include "support/solutions_entries.h"
#include "support/test_levels.h"
#include "support/test_support.h"

namespace {

const std::string ONE_PUSH = "#####\n#   #\n#@$.#\n#   #\n#####\n";
// Two boxes off their goals: every search looks at the clock before it can finish.
const std::string TWO_BOXES_IN_ROWS = "#######\n#@ $ .#\n#  $ .#\n#######\n";
const std::string LEVEL = std::string("; Microban 1\n") + MICROBAN_1;
// A solution of LEVEL, as the search finds it.
const std::string LEVEL_SOLUTION = "dlUrrrdLullddrUluRuulDrddrruLdlUU";

int64_t pushes_in(const std::string& moves) {
  return std::count_if(moves.begin(), moves.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The solution with a step there and back wherever the player can take one: the same
// pushes, more moves, and every added step a walk that a shortest walk leaves out.
std::string padded(const std::string& level, const std::string& moves) {
  std::string out;
  for (size_t i = 0; i <= moves.size(); ++i) {
    for (const char* pair : {"lr", "rl", "ud", "du"})
      if (independent_replay(level, out + pair + moves.substr(i))) {
        out += pair;
        break;
      }
    if (i < moves.size()) out += moves[i];
  }
  return out;
}

// A line of standard error that starts with `head`, without "pushsolve: ", or "".
std::string line_of(const std::string& err, const std::string& head) {
  const size_t at = err.find("pushsolve: " + head);
  if (at == std::string::npos) return "";
  const size_t start = at + std::strlen("pushsolve: ");
  return err.substr(start, err.find('\n', start) - start);
}

// The moves and pushes the -v line says the optimiser started from, and where they came from.
struct start_seen {
  int64_t moves = -1;
  int64_t pushes = -1;
  std::string source;
};
start_seen start_of(const std::string& line) {
  start_seen seen;
  const std::string head = "optimised from ";
  if (line.rfind(head, 0) != 0) return seen;
  char* end = nullptr;
  seen.moves = std::strtol(line.c_str() + head.size(), &end, 10);
  seen.pushes = std::strtol(std::strchr(end, ',') + 1, &end, 10);
  const size_t open = line.find(" (");
  seen.source = line.substr(open + 2, line.find(')', open) - open - 2);
  return seen;
}

// A solutions file as another program might write it, without this program's mark: a
// level of another board first, and blanks after a row of the board it is for.
const std::string ANOTHER_BOARD = "Solutions of some levels\n\nOne push\n" + ONE_PUSH + "\nSolution (1/1)\nR\n";
std::string other_programs_file(const std::string& moves) {
  return ANOTHER_BOARD + "\nMicroban 1\n####   \n" + std::string(MICROBAN_1).substr(5) + "\nSolution\n" + moves + "\n";
}

TEST_F(ProgramRun, OptimizeValuesThatCannotBeUsedAreUsageErrors) {
  write_file("level.txt", LEVEL);
  write_file("line.txt", LEVEL_SOLUTION + "\n");
  write_file("notes.txt", "a note, no board and no moves\n");
  struct {
    std::vector<std::string> args;
    std::vector<std::string> said;  // the lines of standard error, in order
  } cases[] = {
      {{"-optimize", "foo"},
       {"-optimize 'foo' is no measure: give pushes (fewest pushes, then fewest moves) or moves (fewest"
        " moves, then fewest pushes); nothing is written"}},
      {{"-optimize", "Pushes"}, {"-optimize 'Pushes' is no measure: "}},
      {{"-optimize", ""}, {"-optimize '' is no measure: "}},
      {{"-optimize"}, {"-optimize at the end has no value after it", "-optimize needs a value: give pushes"}},
      {{"-optimize", "moves", "-optimize"}, {"-optimize at the end has no value", "-optimize needs a value"}},
      {{"-from", "line.txt"},
       {"-from names solutions for -optimize to start from, and -optimize is not given; nothing is written"}},
      {{"-optimize", "pushes", "-from"}, {"-from at the end has no value after it", "-from needs a file"}},
      {{"-optimize", "pushes", "-from", "missing.txt"},
       {"cannot open the file 'missing.txt' given to -from: No such file or directory"}},
      {{"-optimize", "moves", "-from", "notes.txt"},
       {"'notes.txt' given to -from holds neither a line of moves nor a solutions file; nothing is written"}},
      {{"-level", "all", "-optimize", "moves", "-from", "line.txt"},
       {"-from 'line.txt' holds one line of moves, the solution of a single level; a run of several levels"
        " starts from a solutions file; nothing is written"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::vector<std::string> args{"-in", "level.txt", "-out", "sol.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const run_result plain = run(args);
    expect_clean_exit(plain);
    args.insert(args.begin(), "-status");  // before the rest, which may end with an option
    const run_result r = run(args);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, plain.err);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(r.err.substr(at, end - at));
    ASSERT_EQ(lines.size(), c.said.size()) << r.err;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("pushsolve: " + c.said[i], 0), 0u) << lines[i];
    EXPECT_FALSE(exists("sol.txt"));
  }
}

// The solution written replays, is no worse by its measure than the one the optimiser
// started from, and the -v lines say what it is and what it came from.
TEST_F(ProgramRun, OptimizeWritesASolutionNoWorseThanItsStart) {
  const std::string pad = padded(LEVEL, LEVEL_SOLUTION);
  const std::string longer = padded(LEVEL, pad);
  ASSERT_GT(pad.size(), LEVEL_SOLUTION.size());
  ASSERT_GT(longer.size(), pad.size());
  write_file("level.txt", LEVEL);
  struct {
    const char* name;
    const char* measure;
    std::string from;  // what -from names, when not empty
    std::string held;  // what -out holds before the run, when not empty
    std::vector<std::string> more;
    std::string source;  // where the -v line says the optimiser started
    std::string said;    // a line said before the end line, or ""
  } cases[] = {
      {"the search's solution, pushes", "pushes", "", "", {}, "the search's solution", ""},
      {"the search's solution, moves", "moves", "", "", {}, "the search's solution", ""},
      {"-from one line", "moves", pad + "\n", "", {}, "-from 'from.txt'", ""},
      {"-from a solutions file", "pushes", other_programs_file(pad), "", {}, "-from 'from.txt'", ""},
      // A line of other text right after the moves ends them, and is named when they fail.
      {"-from with a note after the moves", "pushes", other_programs_file(pad + "\nTime: 0.5 s"), "", {},
       "-from 'from.txt'", ""},
      {"-from whose moves a line ends", "pushes", other_programs_file("dlUrrr\ndLu x\nllddrUluRuulDrddrruLdlUU"), "",
       {}, "the search's solution",
       "-from 'from.txt' does not solve this level (it failed the replay check; its moves end before line 24,"
       " 'dLu x', which is no moves); the level is searched"},
      {"-out holds a solution", "moves", "", pad + "\n", {}, "the solution in 'sol.txt'", ""},
      {"the better of -out and -from", "moves", longer, pad + "\n", {}, "the solution in 'sol.txt'", ""},
      {"-force searches again", "moves", "", pad + "\n", {"-force"}, "the search's solution", ""},
      {"-out that does not replay", "moves", "", "UUUU\n", {}, "the search's solution",
       "the solution in 'sol.txt' does not solve this level (it failed the replay check); the level is searched"},
      {"-from that does not replay", "pushes", "UUUU", "", {}, "the search's solution",
       "-from 'from.txt' does not solve this level (it failed the replay check); the level is searched"},
      {"-from without this board", "pushes", ANOTHER_BOARD, "", {}, "the search's solution",
       "-from 'from.txt' holds no solution for this level's board; the level is searched"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(path("sol.txt").c_str());
    if (!c.held.empty()) write_file("sol.txt", c.held);
    std::vector<std::string> args{"-in", "level.txt", "-out", "sol.txt", "-optimize", c.measure, "-v", "-status"};
    if (!c.from.empty()) {
      write_file("from.txt", c.from);
      args.insert(args.end(), {"-from", "from.txt"});
    }
    args.insert(args.end(), c.more.begin(), c.more.end());
    const run_result r = run(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    expect_solution("sol.txt", LEVEL);
    std::string moves = read_file("sol.txt");
    moves.pop_back();
    const start_seen start = start_of(line_of(r.err, "optimised from "));
    EXPECT_EQ(start.source, c.source) << r.err;
    if (c.source == "-from 'from.txt'" || c.source == "the solution in 'sol.txt'") {
      // A padded start loses every added step, and no push.
      EXPECT_EQ(start.moves, static_cast<int64_t>(pad.size())) << r.err;
      EXPECT_LT(moves.size(), pad.size()) << moves;
      EXPECT_EQ(pushes_in(moves), pushes_in(pad)) << moves;
    }
    const int64_t written[2] = {static_cast<int64_t>(moves.size()), pushes_in(moves)};
    const int64_t first[2] = {start.moves, start.pushes};
    const int k = std::strcmp(c.measure, "pushes") == 0 ? 1 : 0;  // the number that counts first
    EXPECT_TRUE(written[k] < first[k] || (written[k] == first[k] && written[1 - k] <= first[1 - k])) << r.err;
    EXPECT_EQ(line_of(r.err, "solved: ").rfind("solved: " + std::to_string(moves.size()) + " moves, " +
                                                   std::to_string(pushes_in(moves)) + " pushes, ", 0),
              0u)
        << r.err;
    EXPECT_EQ(line_of(r.err, "solution: ").rfind("solution: " + std::to_string(moves.size()) + " moves, " +
                                                     std::to_string(pushes_in(moves)) + " pushes, ", 0),
              0u)
        << r.err;
    EXPECT_NE(line_of(r.err, "solution: ").find(" player lines"), std::string::npos) << r.err;
    if (!c.said.empty()) {
      EXPECT_EQ(r.err.rfind("pushsolve: " + c.said + "\n", 0), 0u) << r.err;
    }
  }
}

// A solution to start from takes the search's place: with no time left the start is
// written as it is, where the search finds nothing (and says so).
TEST_F(ProgramRun, AStartingSolutionTakesTheSearchsPlace) {
  write_file("level.txt", TWO_BOXES_IN_ROWS);
  const std::string pad = padded(TWO_BOXES_IN_ROWS, "rRRlldRR");
  ASSERT_TRUE(independent_replay(TWO_BOXES_IN_ROWS, pad));
  write_file("sol.txt", pad + "\n");
  const run_result started =
      run({"-in", "level.txt", "-out", "sol.txt", "-time", "-1", "-optimize", "moves", "-status", "-v"});
  EXPECT_EQ(started.exit_code, 0) << started.err;
  EXPECT_EQ(read_file("sol.txt"), pad + "\n");
  EXPECT_NE(started.err.find("(the solution in 'sol.txt')"), std::string::npos) << started.err;
  const run_result searched = run({"-in", "level.txt", "-out", "sol.txt", "-time", "-1", "-status", "-v"});
  EXPECT_NE(searched.err.find("pushsolve: no solution found"), std::string::npos) << searched.err;
  EXPECT_EQ(searched.err.find("optimised from"), std::string::npos) << searched.err;
}

// A level whose first solution walks twice as far as it need: the optimiser gets the time
// left and ends with the run's limit (or sooner, settled), never long after it.
TEST_F(ProgramRun, TheOptimiserEndsWithTheTimeLimit) {
  std::ifstream example(std::string(PUSHSOLVE_SOURCE_DIR) + "/examples/sokoban_jr1_1.xsb");
  const std::string level((std::istreambuf_iterator<char>(example)), std::istreambuf_iterator<char>());
  write_file("level.xsb", level);
  const run_result r =
      run({"-in", "level.xsb", "-out", "sol.txt", "-time", "2", "-optimize", "moves", "-v", "-status"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_LT(r.seconds, 3.0) << r.err;
  const std::string line = line_of(r.err, "optimised from ");
  EXPECT_TRUE(line.find("stopped at the time limit") != std::string::npos || line.find("settled") != std::string::npos)
      << r.err;
  const std::string moves = read_file("sol.txt").substr(0, read_file("sol.txt").find('\n'));
  EXPECT_TRUE(independent_replay(level, moves)) << moves;
  EXPECT_LE(static_cast<int64_t>(moves.size()), start_of(line).moves) << r.err;
}

// A solutions file whose solutions walk there and back: with -optimize each level it solves
// starts from its solution, the others are searched, and every level gets a solution that
// replays and that is shorter than the padded one; -from gives the same starts to a new file.
TEST_F(ProgramRun, ACollectionRunOptimisesTheSolutionsItAlreadyHas) {
  const std::string boards[] = {ONE_PUSH, TWO_BOXES_IN_ROWS, MICROBAN_1};
  write_file("levels.txt", "; One push\n" + ONE_PUSH + "\n; Two boxes\n" + TWO_BOXES_IN_ROWS +
                               "\n; Microban 1\n" + MICROBAN_1);
  ASSERT_EQ(run({"-in", "levels.txt", "-out", "sols.sok", "-level", "1-2", "-status"}).exit_code, 0);
  // Every solution padded, its heading with it.
  std::string file = read_file("sols.sok");
  std::vector<std::string> pads;
  for (size_t k = 0; k < 2; ++k) {
    const std::string moves = moves_of(entries_of(file)[k]);
    pads.push_back(padded(boards[k], moves));
    ASSERT_GT(pads[k].size(), moves.size());
    const std::string was = "Solution (" + std::to_string(moves.size()) + "/" + std::to_string(pushes_in(moves)) +
                            ")\n" + moves + "\n";
    const size_t at = file.find(was);
    ASSERT_NE(at, std::string::npos) << file;
    file.replace(at, was.size(),
                 "Solution (" + std::to_string(pads[k].size()) + "/" + std::to_string(pushes_in(moves)) + ")\n" +
                     pads[k] + "\n");
  }
  write_file("padded.sok", file);
  auto check_file = [&](const std::string& name, size_t levels) {
    const std::vector<std::string> entries = entries_of(read_file(name));
    ASSERT_EQ(entries.size(), levels) << read_file(name);
    for (size_t k = 0; k < levels; ++k) {
      const std::string moves = moves_of(entries[k]);
      EXPECT_TRUE(independent_replay(boards[k], moves)) << entries[k];
      EXPECT_NE(entries[k].find("\nSolution (" + std::to_string(moves.size()) + "/" +
                                std::to_string(pushes_in(moves)) + ")\n"),
                std::string::npos)
          << entries[k];
      if (k < 2) {
        EXPECT_LT(moves.size(), pads[k].size()) << entries[k];
        EXPECT_EQ(pushes_in(moves), pushes_in(pads[k])) << entries[k];
      }
    }
  };

  write_file("sols.sok", file);
  const run_result resumed =
      run({"-in", "levels.txt", "-out", "sols.sok", "-level", "all", "-optimize", "moves", "-v", "-status"});
  EXPECT_EQ(resumed.exit_code, 0) << resumed.err;
  EXPECT_NE(resumed.err.find("pushsolve: 'sols.sok' already solves 2 levels of the 3 chosen; -optimize starts from"
                             " those solutions instead of searching; 1 chosen level whose board is not in it is searched\n"),
            std::string::npos)
      << resumed.err;
  for (const char* line : {"level 1 of 3 (One push): solved: ", "level 2 of 3 (Two boxes): solved: "}) {
    const std::string seen = line_of(resumed.err, line);
    EXPECT_NE(seen.find("; optimised from "), std::string::npos) << resumed.err;
    EXPECT_NE(seen.find(" (the earlier solution)"), std::string::npos) << resumed.err;
  }
  EXPECT_NE(line_of(resumed.err, "level 3 of 3 (Microban 1): solved: ").find(" (the search's solution)"),
            std::string::npos)
      << resumed.err;
  check_file("sols.sok", 3);
  // Each level's line gives the six numbers of the solution written, as a single run does.
  const std::vector<std::string> written = entries_of(read_file("sols.sok"));
  for (size_t k = 0; k < written.size(); ++k) {
    const std::string moves = moves_of(written[k]);
    auto count = [](size_t n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); };
    const std::string line = line_of(resumed.err, "level " + std::to_string(k + 1) + " of 3 (");
    EXPECT_NE(line.find("): solved: " + count(moves.size(), " move, ", " moves, ") +
                        count(pushes_in(moves), " push, ", " pushes, ")),
              std::string::npos)
        << line;
    const size_t lines = line.find(" box line");
    EXPECT_NE(lines, std::string::npos) << line;
    EXPECT_LT(lines, line.find(" player line")) << line;
    EXPECT_LT(line.find(" player line"), line.find("; optimised from ")) << line;
  }

  // The same starts from -from, into a new file, with levels side by side and alone: the
  // optimiser works the same from the same start, so both files agree.
  std::string broken = file;
  const size_t at = broken.find("\n" + pads[1] + "\n");
  ASSERT_NE(at, std::string::npos);
  broken.replace(at + 1, pads[1].size(), "UUUU");
  write_file("broken.sok", broken);
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("-jobs ") + jobs);
    const std::string name = std::string("from_") + jobs + ".sok";
    const run_result from = run({"-in", "levels.txt", "-out", name, "-level", "1-2", "-optimize", "moves", "-from",
                                 "padded.sok", "-jobs", jobs, "-v", "-status"});
    EXPECT_EQ(from.exit_code, 0) << from.err;
    EXPECT_NE(from.err.find("pushsolve: -from 'padded.sok' gives solutions for 2 of the 2 chosen levels\n"),
              std::string::npos)
        << from.err;
    for (const char* line : {"level 1 of 3 (One push): solved: ", "level 2 of 3 (Two boxes): solved: "})
      EXPECT_NE(line_of(from.err, line).find(" (-from 'padded.sok')"), std::string::npos) << from.err;
    check_file(name, 2);
  }
  EXPECT_EQ(entries_of(read_file("from_1.sok")), entries_of(read_file("from_2.sok")));
  // A -from solution that does not replay is said, and its level searched.
  const run_result partly = run({"-in", "levels.txt", "-out", "partly.sok", "-level", "1-2", "-optimize", "pushes",
                                 "-from", "broken.sok", "-status"});
  EXPECT_EQ(partly.exit_code, 0) << partly.err;
  EXPECT_EQ(partly.err, "pushsolve: -from 'broken.sok' gives solutions for 2 of the 2 chosen levels; on 1 level they"
                        " fail the replay check and are not used\n");
  const std::vector<std::string> entries = entries_of(read_file("partly.sok"));
  ASSERT_EQ(entries.size(), 2u);
  for (size_t k = 0; k < 2; ++k) EXPECT_TRUE(independent_replay(boards[k], moves_of(entries[k]))) << entries[k];
  EXPECT_LT(moves_of(entries[0]).size(), pads[0].size());
}

// The optimiser ends at the stop flag (a signal raises it) and at the deadline, and the
// solution it started from is what stays; left alone it settles on a shorter one.
TEST(OptimiseStep, EndsAtTheStopFlagAndTheDeadlineAndKeepsTheFirstSolution) {
  const std::string pad = padded(LEVEL, LEVEL_SOLUTION);
  struct {
    const char* name;
    bool stop;
    int64_t deadline_in_ms;
    bool settled;
  } cases[] = {
      {"stop flag", true, 60000, false},
      {"deadline passed", false, -1, false},
      {"left alone", false, 60000, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(load_level(LEVEL), STATUS_OK);
    std::strcpy(solution_text, pad.c_str());
    ASSERT_EQ(replay_check(), 1);
    optimise_plan plan;
    plan.goal = optimiser::metric::moves;
    plan.deadline_ms = clock_ms() + c.deadline_in_ms;
    stop_flag = c.stop ? STOP_NOW : STOP_NONE;
    const optimise_report report = optimise_solution_text(plan, "a padded solution");
    stop_flag = STOP_NONE;
    EXPECT_TRUE(report.ran);
    EXPECT_EQ(report.settled, c.settled);
    EXPECT_EQ(report.first.moves, static_cast<int64_t>(pad.size()));
    EXPECT_EQ(report.written.moves, static_cast<int64_t>(std::strlen(solution_text)));
    EXPECT_EQ(replay_check(), 1);
    if (c.settled) {
      EXPECT_LT(std::strlen(solution_text), pad.size());
      EXPECT_EQ(optimised_line(report).rfind("optimised from " + std::to_string(pad.size()) +
                                                 " moves, 8 pushes (a padded solution) in ", 0),
                0u)
          << optimised_line(report);
    } else {
      EXPECT_EQ(report.passes, 0);
      EXPECT_EQ(std::string(solution_text), pad);
    }
  }
}

TEST(LiveLine, WhileOptimisingSaysTheSecondsAndTheBestSoFar) {
  EXPECT_EQ(optimising_line_text(12999, 230, 97), "12 s, optimising: 230 moves, 97 pushes");
  EXPECT_EQ(optimising_line_text(0, 1, 1), "0 s, optimising: 1 move, 1 push");
}

}  // namespace
