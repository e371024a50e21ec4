#pragma once
#include <cstdint>

// Rescales per-cell counts into priority levels over the listed cells: the smallest value
// becomes 0, the largest 14 in level15 and 7 in level8. With all values equal every level
// is 0. Cells not listed are left alone.
void scale_to_levels(const int32_t* values, const int32_t* cells, int32_t count,
                     int32_t* level15, int32_t* level8);
