#pragma once
#include <cstdint>

// A deadlock test for a box just pushed onto x, the player's zone being p: board holds 8 on
// walls and non-zero on boxes, dead the cells where no box may rest (2) or stay (1).
// 1 dead position, 0 no deadlock found. A box frozen on a goal with every box frozen
// with it also on goals can still wall other boxes off from the goals left, so such a
// box, on a cell that is not free of the dead map, is followed by a matching of the other
// boxes to the other goals on the board with x made wall. board is restored on return.
int32_t frozen_goal_check(int32_t* board, const int32_t* dead, int32_t x, int32_t p);
