#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "optimiser/level_copy.h"

namespace optimiser {

// The numbers by which Sokoban programs compare solutions. Each but the first two counts
// runs: a new one starts wherever the run before it breaks.
//  - moves: every step of the player, pushes included;
//  - pushes: the steps that push a box;
//  - box lines: runs of pushes of one box in one direction with no step between;
//  - box changes: runs of pushes of one box, other steps allowed between (the first box
//    pushed counts, so a solution that pushes one box has 1);
//  - pushing sessions: runs of pushes with no step between, of any boxes;
//  - player lines: runs of steps in one direction, pushes or not.
struct solution_numbers {
  bool valid = false;  // the moves replay on the level (solving it or not)
  int64_t moves = 0;
  int64_t pushes = 0;
  int64_t box_lines = 0;
  int64_t box_changes = 0;
  int64_t pushing_sessions = 0;
  int64_t player_lines = 0;
};

// The numbers of `moves` played on the level; not valid when a step runs into a wall, a
// push pushes nothing or into a box or wall, a walk walks into a box, or a letter is no move.
solution_numbers count_solution(const level_copy& level, std::string_view moves);

// "230 moves, 97 pushes, 41 box lines, 20 box changes, 19 pushing sessions, 88 player lines".
std::string numbers_text(const solution_numbers& numbers);

}  // namespace optimiser
