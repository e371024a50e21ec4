#pragma once
#include <cstdint>

// The whole program: options, working areas, level file, solve, solution file.
// Always returns 0, the exit code.
int32_t run_program(int argc, char** argv);
