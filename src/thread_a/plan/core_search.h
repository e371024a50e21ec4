#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// The core search: a best-first pull search from the goal configuration over relaxed
// states (core_state.h), stored in the core table (core_store.h).
// queue_empty, solved (goal state stored and plan extracted, or the side search solved the
// level), exhausted (node limit, or a goal path too long to replay), stopped.
search_result core_search();
// core_search in parts: the roots stored, then one state popped and the pulls of its boxes
// stored. A step answers go_on, queue_empty, solved, exhausted, or stopped when the run
// must end part way through the state (the maps are then left for core_start to reset).
void core_start();
search_result core_step();
// Every pull of one box of the popped state: stored, or the first insert's other answer.
insert_result core_expand(int32_t box);

}  // namespace thread_a
