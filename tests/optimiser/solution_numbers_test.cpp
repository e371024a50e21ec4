/*
 * Checks how optimiser::count_solution counts a move string and how numbers_text words the result.
 * Each row of a case table pairs a small level with moves and hand counts; the parameterised test
 * loads the level, copies it, counts the moves and compares. The wording test fills the numbers in
 * by hand and needs no level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/status_codes.h"
#include "optimiser/solution_numbers.h"
#include "support/test_levels.h"
#include "support/test_support.h"

namespace {

const std::string ONE_LINE = rows_text({"#######", "#@$  .#", "#######"});
const std::string TWO_BOXES = rows_text({"########", "#.$ @$.#", "########"});
const std::string TURN = rows_text({"#####", "#@  #", "# $ #", "#  .#", "#####"});
// Pushing the lower box right leaves the player under the upper one.
const std::string STACKED = rows_text({"#####", "# . #", "# $ #", "#@$.#", "#####"});

struct numbers_case {
  const char* name;
  // Points at one of the level strings above, so rows can share a level.
  const std::string* level;
  const char* moves;
  // Means the moves can be played, not that they solve: the empty string is valid on ONE_LINE with
  // its box still off the goal.
  bool valid;
  // moves, pushes, box lines, box changes, pushing sessions, player lines, counted by hand
  int64_t counts[6];
};

// A case shows by its name, in test names and failures alike, not as raw bytes.
void PrintTo(const numbers_case& c, std::ostream* os) { *os << c.name; }

// In RlrRR the step back splits the pushes into R and RR, so two box lines and two sessions, but
// one box change, as the first box counts as one. The player lines are R, l and rRR: case does not
// break a line.
const numbers_case CASES[] = {
    {"one_push_line", &ONE_LINE, "RRR", true, {3, 3, 1, 1, 1, 1}},
    {"line_broken_by_a_step_back", &ONE_LINE, "RlrRR", true, {5, 3, 2, 1, 2, 3}},
    {"two_boxes_walk_between", &TWO_BOXES, "RllL", true, {4, 2, 2, 2, 2, 2}},
    {"one_box_turned", &TURN, "rDldR", true, {5, 2, 2, 1, 2, 5}},
    {"two_boxes_one_session", &STACKED, "RU", true, {2, 2, 2, 2, 1, 2}},
    {"nothing_played", &ONE_LINE, "", true, {0, 0, 0, 0, 0, 0}},
    {"walk_into_a_box", &ONE_LINE, "r", false, {}},
    {"push_of_nothing", &TWO_BOXES, "L", false, {}},
    {"push_into_a_wall", &TURN, "rDD", false, {}},
    {"no_move_letter", &ONE_LINE, "Rx", false, {}},
};

class SolutionNumbers : public testing::TestWithParam<numbers_case> {};

TEST_P(SolutionNumbers, AgreeWithAHandCount) {
  const numbers_case& c = GetParam();
  ASSERT_EQ(load_level(*c.level), STATUS_OK);
  const optimiser::solution_numbers n = optimiser::count_solution(optimiser::copy_read_level(), c.moves);
  ASSERT_EQ(n.valid, c.valid);
  // Refused rows leave their counts empty, so there is nothing to compare.
  if (!c.valid) return;
  // Same order as the counts in the table.
  const int64_t got[6] = {n.moves, n.pushes, n.box_lines, n.box_changes, n.pushing_sessions, n.player_lines};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], c.counts[i]) << "number " << i;
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Fixtures, SolutionNumbers, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<numbers_case>& info) { return std::string(info.param.name); });

TEST(SolutionNumbers, TextNamesEachNumberInTheSingularWhereOne) {
  optimiser::solution_numbers n;
  n.valid = true;
  n.moves = 5;
  n.pushes = 1;
  n.box_lines = 1;
  n.box_changes = 1;
  n.pushing_sessions = 1;
  n.player_lines = 2;
  EXPECT_EQ(optimiser::numbers_text(n),
            "5 moves, 1 push, 1 box line, 1 box change, 1 pushing session, 2 player lines");
}

}  // namespace
