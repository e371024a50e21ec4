#pragma once
#include <chrono>
#include <cstdint>

// Milliseconds on the monotonic clock, counted from an arbitrary origin. A change of the
// system clock during a run does not move it, so only differences between readings mean
// anything.
inline int64_t clock_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
