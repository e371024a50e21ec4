#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How many searches run at once, and what memory each may hold: what was asked, held to
// the cores this process may use and to the memory a level's run may have.

// The working areas of a level's searches: the pair's two in this process, and each
// further search's copy of the forward area in a process of its own.
struct search_memory {
  int32_t count = 2;          // searches at once; 1 runs the pair on one core
  size_t level_bytes = 0;     // what the whole run of the level may hold; 0 = no bound known
  size_t forward_bytes = 0;   // the areas to reserve
  size_t reverse_bytes = 0;
  bool enough = true;         // false: not even the pair has the least it needs
  std::string why;            // how the count was held back, "" when it was not
};

// The least a forward (reverse) area may be, and the most it is of use.
size_t least_forward_bytes();
size_t least_reverse_bytes();

// What `count` searches may come to hold at most: the pair's two full areas, and a full
// forward area for each further search.
size_t full_need_bytes(int32_t count);

// Address space each process keeps beyond its working areas: thread stacks, the heap, the
// optimiser's tables.
size_t address_slack_bytes(int32_t count);

// `wanted` searches held to `cpus` (0 = unknown), then to `level_bytes` (0 = no bound): a
// search in a process of its own needs the least forward area, and areas are never reserved
// past their full size. `address_bytes` (0 = no bound) is what one process may still map.
// The pair runs whatever the cores; with too little memory for it, enough is false.
search_memory fit_searches(int32_t wanted, int32_t cpus, size_t level_bytes, size_t address_bytes);

// The cores this process may run on (its affinity), or 0 when the system does not say.
int32_t usable_cpus();

// Keeps this thread, and the threads and processes it starts from now on, on one core: the
// `slot`-th of the cores this process may use (counted round). For -cores 1, so that a run
// takes one core of a shared machine. False when the system refuses.
bool keep_to_one_core(int32_t slot);

// A size for a person: "1.9 GB" or "420 MB".
std::string size_text(size_t bytes);
