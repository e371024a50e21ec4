#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/clock.h"

namespace optimiser {

struct optimiser_limits {
  int64_t deadline_ms = INT64_MAX;  // a reading of clock_ms()
  size_t memory_bytes = size_t{1} << 30;  // for all the threads together
  int32_t threads = 1;                     // vicinity searches at once
  // Asked every few milliseconds while the optimiser works; true ends it. The best solution
  // so far may be read from it (the optimiser runs on the caller's thread).
  std::function<bool()> must_stop;

  bool reached() const { return clock_ms() >= deadline_ms || (must_stop && must_stop()); }
};

}  // namespace optimiser
