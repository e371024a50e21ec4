#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "run/files/optimise_settings.h"
#include "run/files/run_plan.h"
#include "run/options/run_options.h"
#include "run/runs/optimise_step.h"
#include "run/runs/run_ending.h"

// The level in level_text read and searched with the live line at a terminal, `heading`
// before the rest of the line ("level 3 of 11, " or ""). With THREADS_BOTH the pair and
// the further configurations run; the developer tools pick one thread alone. With a plan,
// its starting solution, when it solves the level, takes the search's place, and the
// solution is then optimised (`report` says how). When no stop signal ended it, returns
// how the run ended. `text_cut`: the level went on past the bytes the reader reads.
run_ending solve_level_text(int32_t threads, const std::string& heading, bool text_cut = false,
                            const optimise_plan* plan = nullptr, optimise_report* report = nullptr);

// One level, written as one line of moves (or as its entry in a solutions file of its
// collection): the level in level_text searched (or, with -optimize, started from a
// solution it already has) and optimised, the working areas released, the solution file
// written, as the plan settled it. The plan's other_levels, when given, is said after the
// end line of a level that was read (a rejected one has its own fault to tell). Returns
// the exit code of -status.
int32_t run_single_level(const run_options& options, const optimise_settings& settings, const run_plan& plan,
                         int32_t threads, int64_t started_us);
