// The resident-memory reading the driver budgets its end by: it follows pages touched and
// handed back.
#include <gtest/gtest.h>

#include <cstddef>

#include "base/resident_memory.h"
#include "base/working_areas.h"

namespace {

TEST(ResidentMemory, GrowsWithTouchedPagesAndFallsWhenTheyAreHandedBack) {
  constexpr size_t bytes = 64u << 20;
  unsigned char* area = reserve_area(bytes);
  ASSERT_NE(area, nullptr);
  const size_t before = resident_bytes();
  ASSERT_GT(before, 0u) << "no reading on this system";
  for (size_t i = 0; i < bytes; i += 4096) area[i] = 1;
  const size_t touched = resident_bytes();
  EXPECT_GE(touched, before + bytes * 9 / 10);
  clear_area(area, bytes);
  EXPECT_LE(resident_bytes(), touched - bytes * 9 / 10);
}

}  // namespace
