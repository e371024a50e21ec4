// Clearing a range of a working area: whole pages are handed back, the partial pages at
// the ends are written, and nothing outside the range changes.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>

#include "base/working_areas.h"

namespace {

TEST(WorkingAreas, ClearAreaZeroesExactlyTheRange) {
  ASSERT_EQ(reserve_working_areas(), 1);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  struct { size_t start, bytes; } cases[] = {
      {100, 3 * page + 100},  // partial head page, whole pages, partial tail page
      {page, 2 * page},       // page aligned at both ends
      {page + 10, 50},        // inside one page
      {2 * page - 8, 16},     // across one page boundary, no whole page
  };
  unsigned char* areas[] = {forward_arena, reverse_arena + REVERSE_ARENA_BYTES / 2};
  for (unsigned char* base : areas) {
    for (auto& c : cases) {
      const size_t span = 5 * page;
      for (size_t i = 0; i < span; ++i) base[i] = static_cast<unsigned char>(1 + i % 251);
      clear_area(base + c.start, c.bytes);
      for (size_t i = 0; i < span; ++i) {
        const bool inside = i >= c.start && i < c.start + c.bytes;
        ASSERT_EQ(base[i], inside ? 0 : static_cast<unsigned char>(1 + i % 251))
            << "offset " << i << " of case " << c.start << "+" << c.bytes;
      }
    }
    clear_area(base, 5 * page);
  }
  release_working_areas();
  EXPECT_EQ(arenas_ready, 0);
  EXPECT_EQ(forward_arena, nullptr);
}

}  // namespace
