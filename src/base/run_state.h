#pragma once
#include <atomic>
#include <cstdint>

#include "base/clock.h"

enum : int32_t { STOP_NONE = 0, STOP_NOW = 2 };

// Shared between the threads while they run: written whole, read whole.
extern std::atomic<int32_t> stop_flag;
extern std::atomic<int32_t> forward_status;
extern std::atomic<int32_t> reverse_status;

// What each thread is doing, for the live line at a terminal: written by that thread alone
// as it moves from one search to the next, read by the driver while it waits. A kind below,
// plus the stage number times ACTIVITY_STAGE for thread A's phase 1 stages.
enum : int32_t {
  ACTIVITY_NONE = 0,
  ACTIVITY_PLAN_SEARCH = 1,  // thread A, phase 1: the first plan
  ACTIVITY_TARGET_STAGE = 2, // thread A, phase 1: a stage's target search
  ACTIVITY_SIDE_ALONE = 3,   // thread A: the side search alone
  ACTIVITY_PHASE_TWO = 4,    // thread A: phase 2
  ACTIVITY_GOAL_ROOM = 5,    // thread B: the goal-room search
  ACTIVITY_GENERAL = 6,      // thread B: the general search
  ACTIVITY_STAGE = 16,
};
extern std::atomic<int32_t> forward_activity;
extern std::atomic<int32_t> reverse_activity;

// Set by the driver before the threads start and only read while they run. The deadline
// is a reading of clock_ms(); time_limit is in seconds.
extern int64_t deadline_ms;
extern int32_t time_limit;
// The run's status, set by the driver once both threads have ended.
extern int32_t run_status;

// Puts the deadline `ms` milliseconds from now; zero or less means it has already passed.
inline void set_deadline_in_ms(int64_t ms) { deadline_ms = clock_ms() + ms; }

// A thread may end a part of its work before the run's deadline: its own earlier deadline
// while that part runs, NO_OWN_DEADLINE otherwise.
constexpr int64_t NO_OWN_DEADLINE = INT64_MAX;
extern thread_local int64_t own_deadline_ms;

// The clock alone: the run's deadline, or this thread's own, has been reached.
inline bool deadline_passed() {
  const int64_t now = clock_ms();
  return now >= deadline_ms || now >= own_deadline_ms;
}

// What every search loop asks once per node: the stop flag is up or the deadline passed.
inline bool search_must_stop() {
  return stop_flag.load(std::memory_order_relaxed) != STOP_NONE || deadline_passed();
}
