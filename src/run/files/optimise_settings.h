#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "optimiser/solution_optimiser.h"
#include "run/files/run_plan.h"
#include "run/files/starting_solutions.h"
#include "run/options/run_options.h"

// What every level of an -optimize run shares.
struct optimise_settings {
  optimiser::metric goal = optimiser::metric::pushes;
  size_t memory_share = 0;  // the memory a level's run may have; 0 = what is free
  bool from_given = false;
  starting_file from;       // -from
};

// What every level of an -optimize run shares; "" or the usage error's line. The solutions
// of -from are read once, before any search, so that a file that cannot be used stops the
// run at once.
std::string read_optimise_settings(const run_options& options, const run_plan& plan, size_t level_bytes,
                                   optimise_settings& settings);
