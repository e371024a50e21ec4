#pragma once
#include <cstdint>

namespace thread_a {

// First set-up for a problem of at most 20 boxes, later the committed stages as forward
// roots. 1, 8 (a root met the backward side; the solution is written) or 0 (table full).
int32_t side_setup();

}  // namespace thread_a
