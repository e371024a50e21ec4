// Levels found by their boards, and the better of two solutions of one level.
#include "run/files/board_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/files/solution_choice.h"

namespace {

// Pairs the entries of a solution file with the levels of a collection by their boards, and
// settles which of two solutions of one level is kept. The helpers fill in rows and nothing else,
// so a match here can rest on no title or line number. Each table row is handed to match_by_board
// or replaces_earlier, and the whole answer is compared, misses included.
collection_level board(const std::vector<std::string>& rows) {
  collection_level level;
  level.rows = rows;
  return level;
}

solutions_entry entry(const std::vector<std::string>& rows) {
  solutions_entry e;
  e.level = board(rows);
  return e;
}

const std::vector<std::string> A = {"#####", "#@$.#", "#####"};
const std::vector<std::string> B = {"######", "#@$ .#", "######"};
// C has the walls, size and goal of B and differs in the box's place alone, so a match by outline
// would mix them up.
const std::vector<std::string> C = {"######", "#@ $.#", "######"};

TEST(BoardMatch, FindsEachEntrysLevelByItsBoardWhereverItStands) {
  const struct {
    const char* name;
    std::vector<collection_level> levels;
    std::vector<solutions_entry> entries;
    // One index into levels for each entry, in the entries' order: C then A, sought among A, B, C,
    // gives 2 and 0. A level is given out once, so a third A among two finds NO_LEVEL.
    std::vector<size_t> at;
  } cases[] = {
      {"in another order", {board(A), board(B), board(C)}, {entry(C), entry(A)}, {2, 0}},
      {"blanks after the rows", {board(A), board(B)}, {entry({"#####  ", "#@$.#\t", "#####"}), entry(B)}, {0, 1}},
      {"a row cut short", {board(A)}, {entry({"#####", "#@$.#", "####"})}, {NO_LEVEL}},
      {"a changed wall", {board(A), board(B)}, {entry({"######", "#@$#.#", "######"}), entry(B)}, {NO_LEVEL, 1}},
      {"a row more", {board(A)}, {entry({"#####", "#@$.#", "#####", "#####"})}, {NO_LEVEL}},
      {"a board twice takes its levels in order",
       {board(A), board(B), board(A)},
       {entry(A), entry(A), entry(A)},
       {0, 2, NO_LEVEL}},
      {"no levels", {}, {entry(A)}, {NO_LEVEL}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(match_by_board(c.entries, c.levels), c.at);
  }
}

TEST(SolutionChoice, TheBetterByTheRunsMeasureAndTheEarlierOnATie) {
  const struct {
    std::string earlier, found;
    optimiser::metric goal;
    // Equal pushes are settled by moves: "R" replaces "udR", 1 move against 3 with one push each.
    bool replaces;
  } cases[] = {
      {"udR", "R", optimiser::metric::pushes, true},
      {"R", "udR", optimiser::metric::pushes, false},
      {"R", "R", optimiser::metric::pushes, false},
      {"lrR", "udR", optimiser::metric::moves, false},  // a tie: the earlier stays
      {"rrrrRR", "RRR", optimiser::metric::pushes, false},
      {"rrrrRR", "RRR", optimiser::metric::moves, true},
      {"RRR", "rrrrRR", optimiser::metric::pushes, true},
      {"", "R", optimiser::metric::moves, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.earlier + " then " + c.found);
    EXPECT_EQ(replaces_earlier(c.earlier, c.found, c.goal), c.replaces);
  }
  // A capital is a push and counts as a move too: rRRd has 4 letters, 2 of them capitals.
  EXPECT_EQ(moves_and_pushes("rRRd"), "4 moves, 2 pushes");
  EXPECT_EQ(moves_and_pushes("R"), "1 move, 1 push");
}

}  // namespace
