#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "optimiser/solution_optimiser.h"
#include "run/files/starting_solutions.h"
#include "run/options/run_options.h"

// What every level of an -optimize run shares.
struct optimise_settings {
  optimiser::metric goal = optimiser::metric::pushes;
  size_t memory_share = 0;  // the memory a level's run may have; 0 = what is free
  bool from_given = false;
  starting_file from;       // -from
};

// The settings as the options and -from give them ("" or the usage error's line);
// `several_levels` for a run that writes a solutions file. The solutions of -from are read
// once, before any search, so that a file that cannot be used stops the run at once. The
// memory share is the run's to set, once it has fitted the levels to the memory.
std::string read_optimise_settings(const run_options& options, bool several_levels, optimise_settings& settings);
