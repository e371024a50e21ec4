// The known-path trace (tools/known_path_trace) on small levels drawn with their known
// solutions: the pushes grouped into the search's box moves, each move's weight and the
// path's, and the first cause it names when the search solves the level or is cut short.
// The advisors' choices follow from the boards: one region of floor everywhere, so only the
// packing advisor speaks, for the plan's next goal by the fewest pushes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/test_levels.h"

namespace {

// Two boxes before a corridor whose far goal (3,12) cannot be emptied while (3,11) is full,
// so the plan fills it first. A box pushed down the corridor only splits its floor.
const std::vector<std::string> CORRIDOR_ROWS = {
    "########",
    "#      #",
    "# $ $  #######",
    "#          ..#",
    "#@     #######",
    "########",
};
// (2,4) down; (2,2) right; (3,4) along the corridor with a step back between its pushes;
// (2,3) down and along: pushes of one box in a row, walks between them, are one move.
constexpr char SPLIT_MOVES[] = "uuurrrDullldRdrRRRRlrRRRRllllluulllDldRRRRRRRR";
// Each box straight to the plan's next goal, as the packing advisor proposes.
constexpr char ADVISED_MOVES[] = "uuurrrDldRRRRRRRRllllluullllDldRRRRRRRRR";

// A box that starts on goal (2,2), first in a plan that keeps the start's filled goals, is
// taken off to fill (2,5); the packing advisor prefers a box off the goals for that.
const std::vector<std::string> START_ROWS = {
    "########",
    "#      #",
    "# *  . #",
    "#  $   #",
    "#  $ . #",
    "#@     #",
    "########",
};
constexpr char START_MOVES[] = "uuuRRRdLrddlluUdRR";

struct box_row {
  std::string box;
  int pushes;
  int weight;
};

struct trace_output {
  std::vector<box_row> rows;
  std::vector<int> path;  // the path's weight after each move
  std::string cause;
};

// The trace's move rows and the cause that its last line opens with.
trace_output parse(const std::string& out) {
  trace_output t;
  std::istringstream lines(out);
  std::string line, last;
  while (std::getline(lines, line)) {
    if (!line.empty()) last = line;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 12 || w[1].find("->") == std::string::npos) continue;
    // ... w  path  stored, where stored is "no" or "yes (WEIGHT)".
    const size_t end = w.size() - (w.back() == "no" ? 1 : 2);
    t.rows.push_back(box_row{w[1], std::stoi(w[2]), std::stoi(w[end - 2])});
    t.path.push_back(std::stoi(w[end - 1]));
  }
  t.cause = last.substr(0, last.find(" | "));
  return t;
}

class KnownPathTrace : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
#ifndef KNOWN_PATH_TRACE
    GTEST_SKIP() << "the tools are not built";
#endif
  }
  run_result trace(const std::vector<std::string>& args) const {
#ifdef KNOWN_PATH_TRACE
    return run_command(KNOWN_PATH_TRACE, args, 60);
#else
    return run_result{};
#endif
  }
};

TEST_F(KnownPathTrace, GroupsPushesIntoBoxMovesWeighsThemAndNamesTheFirstCause) {
  write_file("corridor.txt", rows_text(CORRIDOR_ROWS));
  write_file("start.txt", rows_text(START_ROWS));
  write_file("split.txt", std::string(SPLIT_MOVES) + "\n");
  write_file("advised.txt", std::string(ADVISED_MOVES) + "\n");
  write_file("start_moves.txt", std::string(START_MOVES) + "\n");
  const std::vector<box_row> split = {
      {"(2,4)->(3,4)", 1, 1}, {"(2,2)->(2,3)", 1, 1}, {"(3,4)->(3,12)", 8, 0}, {"(2,3)->(3,11)", 9, 0}};
  const std::vector<box_row> advised = {{"(2,4)->(3,12)", 9, 0}, {"(2,2)->(3,11)", 10, 0}};
  const std::vector<box_row> start = {{"(2,2)->(2,5)", 3, 1}, {"(3,3)->(2,2)", 2, 0}, {"(4,3)->(4,5)", 2, 0}};
  struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<box_row> rows;
    std::string cause;
  } cases[] = {
      {"the search solves it", {"corridor.txt", "split.txt"}, split, "solved"},
      // One pick: the start's advised child alone is stored, and the path's first move is
      // one more than any move made from the start's cell.
      {"an unadvised first move", {"corridor.txt", "split.txt", "-nodes", "1"}, split, "weight 1"},
      // The advised child is the path's first position; its cell was never worked.
      {"an advised path cut short", {"corridor.txt", "advised.txt", "-nodes", "1"}, advised,
       "cut off at move 2 of 2"},
      // The first move empties the plan's first goal (one the start fills, which that plan
      // keeps first) and fills another for good: the packed prefix stalls, which comes before
      // the move's weight.
      {"a path against the plan", {"start.txt", "start_moves.txt", "-nodes", "1", "-keep-start", "1"}, start,
       "plan order wrong from goal 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = trace(c.args);
    expect_clean_exit(r);
    const trace_output t = parse(r.out);
    ASSERT_EQ(t.rows.size(), c.rows.size()) << r.out;
    int path = 0;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(t.rows[i].box, c.rows[i].box) << "move " << i + 1;
      EXPECT_EQ(t.rows[i].pushes, c.rows[i].pushes) << "move " << i + 1;
      EXPECT_EQ(t.rows[i].weight, c.rows[i].weight) << "move " << i + 1;
      path += c.rows[i].weight;
      EXPECT_EQ(t.path[i], path) << "move " << i + 1;
    }
    EXPECT_EQ(t.cause, c.cause) << r.out;
  }
}

// A solutions file's entries go to the collection's levels by their boards, whatever their
// order; with -level all each level runs in a child process and the table counts the causes.
TEST_F(KnownPathTrace, MatchesSolutionsByBoardAndCountsCausesOverACollection) {
  write_file("levels.txt", "; corridor\n" + rows_text(CORRIDOR_ROWS) + "\n; start\n" + rows_text(START_ROWS));
  write_file("solutions.sok", "; start\n" + rows_text(START_ROWS) + "\nSolution (18/7)\n" + START_MOVES +
                                  "\n\n; corridor\n" + rows_text(CORRIDOR_ROWS) + "\nSolution (46/20)\n" +
                                  SPLIT_MOVES + "\n");
  const run_result one = trace({"levels.txt", "solutions.sok", "-level", "2", "-nodes", "1"});
  expect_clean_exit(one);
  const trace_output t = parse(one.out);
  ASSERT_EQ(t.rows.size(), 3u) << one.out;
  EXPECT_EQ(t.rows[0].box, "(2,2)->(2,5)");
  EXPECT_EQ(t.cause, "plan order wrong from goal 1");

  const run_result all = trace({"levels.txt", "solutions.sok", "-level", "all", "-nodes", "1", "-jobs", "2"});
  expect_clean_exit(all);
  EXPECT_NE(all.out.find("1 corridor: weight 1 |"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("2 start: plan order wrong from goal 1 |"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\nplan order wrong     1\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("\nweight               1\n"), std::string::npos) << all.out;
}

}  // namespace
