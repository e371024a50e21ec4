#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// Thread A's whole run on the prepared level: phase 1, then the side search alone while
// it is still active, then phase 2 on a cleared working area. Leaves forward_status, and
// then hands its working area's pages back.
void forward_thread();

// The same run as a status, leaving the working area as the searches left it: for a
// process of its own, whose pages go back when it ends.
int32_t forward_search();

// The thread status that a search's result ends thread A with: solved as STATUS_SOLVED,
// stopped as STATUS_STOPPED when the stop flag is raised (the run is ending) and as
// STATUS_GAVE_UP when the search saw the deadline itself, any other as STATUS_NO_SOLUTION.
int32_t forward_status_of(search_result r);

}  // namespace thread_a
