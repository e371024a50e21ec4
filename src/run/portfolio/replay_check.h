#pragma once
#include <cstdint>

// 1 when solution_text, replayed on the level as read, ends with every box on a goal.
int32_t replay_check();
