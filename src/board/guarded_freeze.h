#pragma once
#include <cstdint>

// The freeze test of a push that must not freeze a box off its goal, even through the box
// just pushed: 1 when the box on t is frozen with a box off a goal (freeze_test_flagged), or
// frozen with boxes on goals only while, t counting as a wall, a box off a goal among its 8
// neighbours is then frozen; else 0. Clears frozen_off_goal first; the board is restored.
int32_t push_freezes_off_goal(int32_t* board, int32_t t);
