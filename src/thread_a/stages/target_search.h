#pragma once
#include <cstdint>

namespace thread_a {

// The target search: breadth-first over macro pushes on the real board until a box arrives
// on a target in a way the arrival evaluation accepts; then the pushes are committed.
constexpr int32_t TARGET_RESTARTS = 40;
// One stage: 8 committed, 0 nothing found (or a repeat), 2 node limit, 9 budget, 10 stopped.
int32_t run_target_search();
int32_t target_search_pass();

}  // namespace thread_a
