#pragma once
#include <cstdint>

constexpr int32_t MATCH_COLUMNS = 64;

// matrix: n rows of 64 ints (row r, column c at r * 64 + c). 1 = no contradiction found,
// 0 = no complete matching. With prune set, entries no matching can use become 0.
int32_t match_test(int32_t* matrix, int32_t n, int32_t prune);

// Row i = bits 0..n-1 (least significant first) of masks[boxes[i]], boxes being the
// cells of the n boxes; n <= 32.
int32_t mask_match_test(const int32_t* masks, const int32_t* boxes, int32_t n);
