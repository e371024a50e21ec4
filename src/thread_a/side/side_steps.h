#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// The side search advances in steps that other searches call between their own
// expansions: one node of one side popped and all its macro moves stored.

// queue_empty (the backward queue), done, met, or exhausted (the node limit).
step_result side_step_backward();
// As the backward step; the forward side runs only in windows of the backward queue's size
// (at least 12,288 waiting, and 2,048 or more past a multiple of 8,192), else returns done.
step_result side_step_forward();
// Up to side_search_turns turns of a backward and then a forward step: go_on, solved
// (solution written, side_search_state solved, box_count 0), exhausted (table full),
// queue_empty.
search_result side_turns();
// The side search with the thread to itself, two backward steps to each forward one, until
// it ends: solved (solution written, side_search_state solved), queue_empty, exhausted
// (table full), stopped.
search_result side_search_alone();

}  // namespace thread_a
