#pragma once
#include <cstdint>

#include "run/files/optimise_settings.h"
#include "run/files/run_plan.h"
#include "run/options/run_options.h"

// A collection run: the plan's chosen levels of a collection (numbers from 1, in file
// order), each with the whole time limit, `jobs` of them at once, written into one
// solutions file. With -optimize each level's solution is optimised, and a level whose old
// or -from solution replays starts from it instead of a search. At a terminal or with -v,
// a line per level and a summary. Returns the exit code of -status: 0 when every chosen
// level was solved, 1 when any was not, 3 when the file could not be written.
int32_t run_collection(const run_options& options, const optimise_settings& settings, const run_plan& plan,
                       int32_t threads, int32_t jobs, int64_t started_us);
