#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How many searches run at once: what was asked, held to the cores this process may use
// and to the memory the system has, and never below the pair of threads.
struct search_count {
  int32_t count = 2;
  std::string why;  // empty when the count is the one asked for
};

// `cpus` and `available_bytes` of 0 mean unknown, and hold nothing back. Each search may
// touch all of its working area, so the memory must hold that many areas at once.
search_count fit_search_count(int32_t wanted, int32_t cpus, size_t available_bytes);

// The cores this process may run on (its affinity), or 0 when the system does not say.
int32_t usable_cpus();

// Keeps this thread, and the threads and processes it starts from now on, on one core: the
// `slot`-th of the cores this process may use (counted round). For -cores 1, so that a run
// takes one core of a shared machine. False when the system refuses.
bool keep_to_one_core(int32_t slot);
