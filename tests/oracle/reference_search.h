#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Exhaustive breadth-first search over pushes, written apart from the solver so that it can
// judge it. It reads the level text itself (the first block of board lines) and prunes
// nothing but walls and repeated states; a state is the set of box cells plus the player's
// region, named by its smallest cell.
struct reference_answer {
  bool read = false;      // the text held a grid within the limits below
  bool solvable = false;  // some sequence of pushes puts every box on a goal
  int32_t pushes = -1;    // fewest pushes of any solution; -1 when unsolvable
  int64_t states = 0;     // distinct states visited
  // With reference_detail::solution: one solution of that many pushes, as move letters.
  std::string moves;
  // With reference_detail::goal_regions: for every solved state reachable from the start,
  // the player's region as (row, column) cells of the board lines.
  std::vector<std::vector<std::pair<int32_t, int32_t>>> goal_regions;
};

enum class reference_detail {
  pushes,        // stops at the first solved state
  solution,      // and writes out a path to it
  goal_regions,  // searches the whole state space and lists every solved state's region
};

// Small levels only: at most 255 cells in the grid (a ring of wall is added around the
// text) and REFERENCE_MAX_BOXES boxes, so that a state packs into one 64-bit key.
constexpr int32_t REFERENCE_MAX_BOXES = 7;
constexpr int32_t REFERENCE_MAX_CELLS = 255;

reference_answer reference_search(const std::string& level,
                                  reference_detail detail = reference_detail::pushes);
