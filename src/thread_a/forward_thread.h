#pragma once

namespace thread_a {

// Thread A's whole run on the prepared level: phase 1, then the side search alone while
// it is still active, then phase 2 on a cleared working area. Leaves forward_status.
void forward_thread();

}  // namespace thread_a
