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

// What the room and plan features read, made once per level.
struct feature_maps {
  // Passages between rooms: runs of corridor cells (walls on two opposite sides, floor on
  // the other two). A box standing in one blocks it.
  std::vector<int32_t> passage;  // per cell: its passage, or -1
  int32_t passages = 0;
  // Out of plan: per packing prefix k (0 to the box count), the cells from which a lone box
  // could no longer reach a goal once the plan's next `lookahead` goals after the first k
  // are filled (those goals and the first k standing as walls).
  int32_t lookahead = 0;
  std::vector<uint8_t> out_of_plan;  // (boxes + 1) rows of cells
  const uint8_t* out_of_plan_row(int32_t k, int32_t cells) const {
    return out_of_plan.data() + static_cast<size_t>(k) * static_cast<size_t>(cells);
  }
};

void build_feature_maps(const level_facts& facts, const packing_plan& plan, int32_t lookahead,
                        feature_maps& maps);

// Passages holding at least one of the n boxes; stamp is scratch of maps.passages entries.
int32_t blocked_passages(const feature_maps& maps, const uint16_t* boxes, int32_t n,
                         std::vector<uint32_t>& stamp, uint32_t& generation);

// Boxes off the plan's first k + lookahead goals that stand where the plan, with packing
// prefix k, will soon close their way to every goal left.
int32_t boxes_out_of_plan(const feature_maps& maps, const level_facts& facts, int32_t k,
                          const uint16_t* boxes, int32_t n);

// The length of the plan's prefix whose goals all hold a box, on board b.
int32_t packed_prefix(const packing_plan& plan, const int32_t* b);

// Regions of free cells (not wall, not box) on board b, and the smallest cell of the one
// holding `player`, written to *zone. mark is scratch of facts.cells entries.
int32_t floor_regions(const level_facts& facts, const int32_t* b, int32_t player,
                      std::vector<int32_t>& mark, int32_t* zone);

}  // namespace feature_search
