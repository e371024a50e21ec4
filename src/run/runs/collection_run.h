#pragma once
#include <cstdint>
#include <vector>

#include "run/files/collection_levels.h"
#include "run/runs/optimise_step.h"
#include "run/options/run_options.h"

// A collection run: the chosen levels of a collection (numbers from 1, in file order), each
// with the whole time limit, `jobs` of them at once, written into one solutions file. With
// -optimize each level's solution is optimised, and a level whose old or -from solution
// replays starts from it instead of a search. At a terminal or with -v, a line per level
// and a summary. Returns the exit code of -status: 0 when every chosen
// level was solved, 1 when any was not, 3 when the file could not be written.
int32_t run_collection(const run_options& options, const optimise_settings& settings,
                       const std::vector<collection_level>& levels, const std::vector<int64_t>& chosen,
                       int32_t threads, int32_t jobs, int64_t started_us);
