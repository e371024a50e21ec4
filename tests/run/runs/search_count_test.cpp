// How many searches a level gets: what was asked, held to the cores and the memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "run/runs/search_count.h"

namespace {

TEST(SearchCount, HeldToCoresAndMemory) {
  constexpr size_t GB = 1000ull * 1000 * 1000;
  struct fit_case {
    int32_t wanted, cpus;
    size_t available;
    int32_t count;
    bool told;
  } cases[] = {
      {2, 15, 20 * GB, 2, false},  // the pair fits anywhere
      {8, 15, 20 * GB, 8, false},
      {8, 4, 20 * GB, 4, true},     // held to the cores
      {2, 1, 20 * GB, 2, false},    // the pair runs on one core too
      {4, 1, 20 * GB, 2, true},
      {8, 15, 6 * GB, 3, true},     // held to the memory: three areas of 1.9 GB
      {8, 15, 1 * GB, 2, true},     // never fewer than the pair
      {8, 0, 0, 8, false},          // unknown: nothing held back
      {1, 15, 20 * GB, 1, false},
  };
  for (const fit_case& c : cases) {
    const search_count fit = fit_search_count(c.wanted, c.cpus, c.available);
    EXPECT_EQ(fit.count, c.count) << c.wanted << " " << c.cpus << " " << c.available;
    EXPECT_EQ(!fit.why.empty(), c.told) << c.wanted << " " << c.cpus << " " << fit.why;
  }
}

}  // namespace
