#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// First set-up for a problem of at most 20 boxes, later the committed stages as forward
// roots: go_on, solved (a root met the backward side; the solution is written) or
// exhausted (table full).
search_result side_setup();

}  // namespace thread_a
