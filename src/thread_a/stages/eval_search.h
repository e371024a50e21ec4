#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// The evaluation of an arrival: a small best-first search over macro pushes from the
// current problem's start that asks whether every box can be brought onto a goal or parked
// out of the way. It lives in the first EVAL_TABLE_SLOTS slots of the core node table and
// uses the core search's buckets and working state; its node limit is the configuration's
// (forward_config.h).

// solved (a settled state found), queue_empty, exhausted (node limit), stopped.
search_result run_eval_search();
// Classifies the working state (after parking what can be parked), applies the goal test,
// stores and queues it: stored (also a duplicate), found (a settled state, not stored),
// node_limit.
insert_result eval_insert(int32_t player);
// The boxes not parked (cls) can still be matched to goals: each from its cell of the
// arrival position, unmoved boxes standing as walls.
bool settled_match_test(const uint8_t* cls, int32_t zone);

}  // namespace thread_a
