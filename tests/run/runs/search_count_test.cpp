// How many searches a level gets, and their working areas: what was asked, held to the cores
// and the memory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include <string>

#include "base/working_areas.h"
#include "run/runs/search_count.h"

namespace {

TEST(SearchCount, HeldToCoresAndTheLevelsMemoryAndItsAreasSizedToIt) {
  constexpr size_t GB = 1000ull * 1000 * 1000;
  constexpr size_t MB = 1000ull * 1000;
  struct fit_case {
    int32_t wanted, cpus;
    size_t level, address;  // 0: no bound
    int32_t count;
    bool told, enough;
  } cases[] = {
      {2, 15, 0, 0, 2, false, true},  // nothing bounds the pair: full areas
      {8, 15, 20 * GB, 0, 8, false, true},
      {8, 4, 20 * GB, 0, 4, true, true},      // held to the cores
      {2, 1, 20 * GB, 0, 2, false, true},     // the pair runs on one core too
      {4, 1, 20 * GB, 0, 2, true, true},
      {8, 15, 6 * GB, 0, 8, false, true},     // eight areas of 750 MB
      {8, 15, 1 * GB, 0, 2, true, true},      // too little for more than the pair
      {2, 15, 500 * MB, 0, 2, false, true},   // the forward area its least, the reverse the rest
      {2, 15, 300 * MB, 0, 2, false, false},  // less than the pair's least
      {2, 15, 0, 1 * GB, 2, false, true},     // both areas in the address space left
      {2, 15, 0, 500 * MB, 2, false, false},
      {8, 0, 0, 0, 8, false, true},           // unknown: nothing held back
      {1, 15, 20 * GB, 0, 1, false, true},
  };
  const size_t full_forward = FORWARD_ARENA_BYTES, full_reverse = REVERSE_ARENA_BYTES;
  for (const fit_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wanted) + " cores, " + std::to_string(c.level) + " bytes, address " +
                 std::to_string(c.address));
    const search_memory fit = fit_searches(c.wanted, c.cpus, c.level, c.address);
    EXPECT_EQ(fit.count, c.count);
    EXPECT_EQ(!fit.why.empty(), c.told) << fit.why;
    EXPECT_EQ(fit.enough, c.enough);
    if (!fit.enough) continue;
    EXPECT_GE(fit.forward_bytes, least_forward_bytes());
    EXPECT_GE(fit.reverse_bytes, least_reverse_bytes());
    EXPECT_LE(fit.forward_bytes, full_forward);
    EXPECT_LE(fit.reverse_bytes, full_reverse);
    EXPECT_EQ(fit.forward_bytes % (2 << 20), 0u);
    EXPECT_EQ(fit.reverse_bytes % (2 << 20), 0u);
    // Every area the level's processes hold at once fits its memory; one process maps both
    // of the pair's areas and what it needs beside them.
    const size_t further = fit.count > 2 ? static_cast<size_t>(fit.count - 2) : 0;
    if (c.level > 0) {
      EXPECT_LE(fit.forward_bytes * (1 + further) + fit.reverse_bytes, c.level);
    }
    if (c.address > 0) {
      EXPECT_LE(fit.forward_bytes + fit.reverse_bytes + address_slack_bytes(fit.count), c.address);
    }
    if (c.level == 0 && c.address == 0) {
      // Unbounded: the areas are the full ones, rounded down to pages of 2 MB.
      EXPECT_GT(fit.forward_bytes + (2 << 20), full_forward);
      EXPECT_GT(fit.reverse_bytes + (2 << 20), full_reverse);
    }
  }
}

}  // namespace
