#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The exit codes of -status.
enum : int32_t { EXIT_SOLVED = 0, EXIT_NOT_FOUND = 1, EXIT_REJECTED = 2, EXIT_USAGE = 3 };

// How the run of one level ended: the line for standard error and the exit code.
struct run_ending {
  std::string line;  // without "pushsolve: "
  int32_t code;      // with -status
  int64_t elapsed_us = 0;  // the time the line gives
  bool searches_left = false;  // a search still in its step at the limit was left running
};

// "solved: COUNTS, TIME": the line of a solved level, with the counts of its solution.
std::string solved_line(const std::string& counts, int64_t elapsed_us);

// How the run of the level in level_text ended, from the reader's and the driver's status
// and solution_text; `elapsed_us` since the level's start. `text_cut`: the level file went
// on past the bytes the reader reads.
run_ending ending_of_run(int64_t elapsed_us, bool text_cut = false);

// "; memory: peak 320 MB", the most the processes of a run were seen to hold at once, for
// the line a person reads; "" when it is not known.
std::string memory_note(size_t bytes);
