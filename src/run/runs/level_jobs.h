#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run/runs/run_ending.h"

// Levels of a collection searched side by side, each in a process of its own: the
// program's state is global, so a level needs a copy of it to itself. Each process is
// forked from this one, with its working areas reserved and untouched, and ends with it.

struct level_outcome {
  run_ending ending;
  std::string moves;  // when solved
};

// Runs `solve(item, job)` for every item in a process of its own, at most `jobs` at once
// (`job` from 0 to jobs - 1 names the place the process takes, for keeping it to a core),
// and calls `finished(item, outcome)` here as each ends, in the order they end. `solve`
// leaves the moves of a solved level in solution_text. A process that ends without a
// result counts as a level not solved. Returns false when a stop signal ended the run:
// every process still running is then killed.
bool run_level_jobs(const std::vector<size_t>& items, int32_t jobs,
                    const std::function<run_ending(size_t item, int32_t job)>& solve,
                    const std::function<void(size_t item, const level_outcome& outcome)>& finished);

// The most memory the levels' processes and this one held at once during the last
// run_level_jobs(), as its polls saw it.
size_t level_jobs_memory_peak();

// How many levels run at once: what was asked, held so that every level's searches have a
// core each (`cores` searches a level, a pair at least for the memory) and the memory free
// holds every level's `level_bytes` (-memory), or when that is 0 all that its searches may
// fill, at once; never below 1. `why` says what held it back.
int32_t fit_job_count(int32_t wanted, int32_t cores, int32_t cpus, size_t available_bytes,
                      size_t level_bytes, std::string& why);
