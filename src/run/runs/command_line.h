#pragma once
#include <cstdint>

// The whole program, its stages in order: the options; the files (-out checked and locked,
// the level file read, what -out and -from hold for the levels); the run (the working
// areas, the searches), which writes the solution file. Returns the exit code: 0 unless
// -status asks for more.
int32_t run_program(int argc, char** argv);

// The same with only some of the search threads (THREAD_A, THREAD_B): the developer
// tools that measure one thread alone through the whole program.
int32_t run_program_with(int argc, char** argv, int32_t threads);
