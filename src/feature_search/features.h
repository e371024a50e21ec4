#pragma once
#include <cstdint>
#include <vector>

#include "feature_search/level_facts.h"
#include "feature_search/packing_plan.h"

namespace feature_search {

// A position's place in feature space: the values of the features a configuration uses
// (the others 0), packed into one key.
struct feature_values {
  int32_t packing = 0;       // goals of the plan's order filled from its start
  int32_t connectivity = 0;  // regions of the player's floor
  int32_t rooms = 0;
  int32_t out_of_plan = 0;
  uint64_t key() const {
    return static_cast<uint64_t>(packing & 0xffff) | static_cast<uint64_t>(connectivity & 0xffff) << 16 |
           static_cast<uint64_t>(rooms & 0xffff) << 32 | static_cast<uint64_t>(out_of_plan & 0xffff) << 48;
  }
};

// The length of the plan's prefix whose goals all hold a box, on board b.
int32_t packed_prefix(const packing_plan& plan, const int32_t* b);

// Regions of free cells (not wall, not box) on board b, and the smallest cell of the one
// holding `player`, written to *zone. mark is scratch of facts.cells entries.
int32_t floor_regions(const level_facts& facts, const int32_t* b, int32_t player,
                      std::vector<int32_t>& mark, int32_t* zone);

}  // namespace feature_search
