#include "board/matching_test.h"
// STUB
int32_t match_test(int32_t*, int32_t, int32_t) { return 1; }
int32_t mask_match_test(const int32_t*, int32_t) { return 1; }
