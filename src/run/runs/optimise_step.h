#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "optimiser/solution_numbers.h"
#include "optimiser/solution_optimiser.h"
#include "run/files/optimise_settings.h"
#include "run/files/starting_solutions.h"

// The step of an -optimize run after a level's first solution: the time left goes to the
// optimiser, and its best solution, once it has passed the replay check, is the one written.

// One level's step: its deadline, and the solution to start from instead of searching.
struct optimise_plan {
  optimiser::metric goal = optimiser::metric::pushes;
  int64_t deadline_ms = 0;  // a clock_ms() reading
  size_t memory_share = 0;
  bool has_start = false;
  start_candidate start;
};

struct optimise_report {
  bool ran = false;
  std::string source;  // where the first solution came from
  optimiser::solution_numbers first;
  optimiser::solution_numbers written;
  int64_t elapsed_us = 0;
  int32_t passes = 0;
  bool settled = false;
  bool out_of_time = false;  // the deadline had passed when it ended
  bool replay_failed = false;  // the optimiser's best failed the replay check: the first is written
};

// The memory the optimiser may take: its share of what was free at the start, and never
// more than is free now; the optimiser's own default when the system does not say.
size_t optimiser_memory_bytes(size_t share);

// With the level read and solution_text holding a solution that passed the replay check:
// the optimiser runs until it settles, the plan's deadline passes, or a stop signal or the
// stop flag ends it, the live line showing its best so far. solution_text then holds its
// best when that passes the replay check, else the first solution again.
optimise_report optimise_solution_text(const optimise_plan& plan, const std::string& source);

// "optimised from 255 moves, 97 pushes (the search's solution) in 3.1 s: 2 passes, settled"
std::string optimised_line(const optimise_report& report);

// The short form for a level's line in a collection run: "optimised from 255 moves, 97
// pushes (the earlier solution)".
std::string optimised_note(const optimise_report& report);
