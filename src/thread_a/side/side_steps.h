#pragma once
#include <cstdint>

namespace thread_a {

// The side search advances in steps that other searches call between their own
// expansions: one node of one side popped and all its macro moves stored.

// 0 backward queue empty, 1 done, 8 the sides met, 9 node limit.
int32_t side_step_backward();
// As the backward step; the forward side runs only in windows of the backward queue's size
// (at least 12,288 waiting, and 2,048 or more past a multiple of 8,192), else returns 1.
int32_t side_step_forward();
// Up to side_search_turns turns of a backward and then a forward step. 1 go on, 8 solved
// (solution written, side_search_state solved, box_count 0), 9 table full, 0 queue empty.
int32_t side_turns();
// The side search with the thread to itself, two backward steps to each forward one, until
// it ends: 8 solved (solution written, side_search_state solved), 0 queue empty, 9 table
// full, 10 stopped.
int32_t side_search_alone();

}  // namespace thread_a
