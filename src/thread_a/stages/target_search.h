#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// The target search: breadth-first over macro pushes on the real board until a box arrives
// on a target in a way the arrival evaluation accepts; then the pushes are committed. Its
// node limit and restarts are the configuration's (forward_config.h).
// One stage: solved (committed), queue_empty (nothing found, or a repeat of an earlier
// stage), node_limit (the table filled up in the last restart too), exhausted (the
// evaluation budget, or the plan search's node limit), stopped. A pass answers the same.
search_result run_target_search();
search_result target_search_pass();

}  // namespace thread_a
