#pragma once
#include <cstdint>

namespace thread_b {

// Thread B's whole run on the level the driver prepared and copied for it: the goal-room
// search where the goals lie in one room (then the general search on what time is left
// when it runs dry), else the general search. start_analysis is the driver's analysis of
// the start, 0 when it proved the start dead. Leaves reverse_status, and then hands its
// working area's pages back.
void reverse_thread(int32_t start_analysis);

}  // namespace thread_b
