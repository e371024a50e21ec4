#pragma once
#include <cstdint>

namespace thread_a {

// The evaluation of an arrival: a small best-first search over macro pushes from the
// current problem's start that asks whether every box can be brought onto a goal or parked
// out of the way. It lives in the first EVAL_TABLE_SLOTS slots of the core node table and
// uses the core search's buckets and working state.
constexpr int32_t EVAL_NODE_LIMIT = 1024;

// 8 settled state found, 0 queue empty, 9 node limit, 10 stopped.
int32_t run_eval_search();
// Classifies the working state (after parking what can be parked), applies the goal test,
// stores and queues it: 1 go on, 8 goal, 9 node limit.
int32_t eval_insert(int32_t player);
// The boxes not parked (cls) can still be matched to goals: each from its cell of the
// arrival position, unmoved boxes standing as walls. 1 or 0.
int32_t settled_match_test(const uint8_t* cls, int32_t zone);

}  // namespace thread_a
