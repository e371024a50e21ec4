#pragma once
#include <chrono>
#include <cstdint>

// Readings of the monotonic clock, counted from an arbitrary origin. A change of the
// system clock during a run does not move it, so only differences between readings mean
// anything.

// Milliseconds.
inline int64_t clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Microseconds, for the times a run reports.
inline int64_t clock_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
