#pragma once
#include <atomic>
#include <cstdint>

#include "base/clock.h"

enum : int32_t { STOP_NONE = 0, STOP_NOW = 2 };

// Shared between the threads while they run: written whole, read whole.
extern std::atomic<int32_t> stop_flag;
extern std::atomic<int32_t> forward_status;
extern std::atomic<int32_t> reverse_status;

// Set by the driver before the threads start and only read while they run.
extern int64_t deadline;
extern int32_t time_limit;
// The run's status, set by the driver once both threads have ended.
extern int32_t run_status;

// What every search loop asks once per node: the stop flag is up or the deadline passed.
inline bool search_must_stop() {
  return stop_flag.load(std::memory_order_relaxed) != STOP_NONE || clock_seconds() >= deadline;
}
