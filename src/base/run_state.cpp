/*
 * Defines the run's flags, statuses and deadlines, shared by the threads except own_deadline_ms.
 */
#include "base/run_state.h"

std::atomic<int32_t> stop_flag;
std::atomic<int32_t> forward_status;
std::atomic<int32_t> reverse_status;
std::atomic<int32_t> forward_activity;
std::atomic<int32_t> reverse_activity;
// Left at zero, it counts as already passed.
int64_t deadline_ms;
thread_local int64_t own_deadline_ms = NO_OWN_DEADLINE;
int32_t run_status;
int32_t time_limit = 600;
