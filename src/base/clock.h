#pragma once
#include <cstdint>
#include <ctime>

// Wall clock in whole seconds since 1970.
inline int64_t clock_seconds() { return static_cast<int64_t>(std::time(nullptr)); }
