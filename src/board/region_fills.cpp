#include "board/region_fills.h"
// STUB
int32_t frozen_off_goal;
int32_t distance_fill(const int32_t*, int32_t*, int32_t) { return 0; }
int32_t zone_fill(const int32_t*, int32_t*, int32_t s) { return s; }
void label_fill(int32_t*, int32_t, int32_t) {}
int32_t freeze_test(int32_t*, int32_t) { return 0; }
int32_t freeze_test_flagged(int32_t*, int32_t) { return 0; }
