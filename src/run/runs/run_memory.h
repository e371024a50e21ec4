#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/memory_room.h"
#include "run/options/run_options.h"
#include "run/runs/search_count.h"

// What memory a run's levels may have: the memory free and a cgroup's limit divided among
// the levels that run side by side, -memory for each when given, and the address space
// each process may map; then each level's searches and their working areas from that.
struct level_memory {
  search_memory searches;  // a level's searches and the areas to reserve
  int32_t jobs = 1;        // levels at once
  std::vector<std::string> lines;  // what was held back, for a person, in the order found
  std::string short_of;    // when the pair does not fit: what it needs and what bound it
};

level_memory fit_level_memory(const run_options& options, int32_t jobs_wanted, int32_t cpus,
                              const memory_room& room);
