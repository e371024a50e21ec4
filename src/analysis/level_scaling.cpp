/*
 * Two passes over the listed cells find the smallest value and the spread, and a third maps each
 * value linearly onto both scales.
 */
#include "analysis/level_scaling.h"

#include <climits>

void scale_to_levels(const int32_t* values, const int32_t* cells, int32_t count,
                     int32_t* level15, int32_t* level8) {
  int32_t lo = INT_MAX;
  for (int32_t k = 0; k < count; ++k)
    if (values[cells[k]] < lo) lo = values[cells[k]];
  int32_t range = 0;
  for (int32_t k = 0; k < count; ++k)
    if (values[cells[k]] - lo > range) range = values[cells[k]] - lo;
  for (int32_t k = 0; k < count; ++k) {
    const int32_t c = cells[k];
    // Also keeps the divisions below from dividing by zero.
    if (range == 0) {
      level15[c] = level8[c] = 0;
      continue;
    }
    const double d = values[c] - lo;
    // With range 10, d = 5 gives 7.25, so 7, and 3.75, so 3; d = 10 gives 14.5 and 7.5, which
    // truncate to the top levels 14 and 7.
    const int32_t a = static_cast<int32_t>(d * 14.5 / range);
    const int32_t b = static_cast<int32_t>(d * 7.5 / range);
    level15[c] = a < 14 ? a : 14;
    level8[c] = b < 7 ? b : 7;
  }
}
