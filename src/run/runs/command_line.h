#pragma once
#include <cstdint>

// The whole program: options, working areas, level file, solve, solution file.
// Always returns 0, the exit code.
int32_t run_program(int argc, char** argv);

// The same with only some of the search threads (THREAD_A, THREAD_B): the developer
// tools that measure one thread alone through the whole program.
int32_t run_program_with(int argc, char** argv, int32_t threads);
