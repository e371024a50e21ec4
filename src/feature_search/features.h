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
  int32_t hotspots = 0;
  // Each field within its width: boxes and goals are at most 4095, regions and passages at
  // most 16383 on a board of 2500 cells.
  uint64_t key() const {
    return static_cast<uint64_t>(packing & 0xfff) | static_cast<uint64_t>(connectivity & 0x3fff) << 12 |
           static_cast<uint64_t>(rooms & 0x3fff) << 26 | static_cast<uint64_t>(out_of_plan & 0xfff) << 40 |
           static_cast<uint64_t>(hotspots & 0xfff) << 52;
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
  // Hotspots: per cell, hot_words words of goal bits (facts.goal_words of them), bit g set
  // when a box standing alone on the cell, only walls besides, shuts at least a quarter of
  // the cells from which a lone box could be pushed onto goal g away from it. hot_words is
  // 0 when the level was too large to work it out.
  int32_t hot_words = 0;
  std::vector<uint64_t> hot_cut;
  const uint64_t* hot_cut_of(int32_t cell) const {
    return hot_cut.data() + static_cast<size_t>(cell) * static_cast<size_t>(hot_words);
  }
};

void build_feature_maps(const level_facts& facts, const packing_plan& plan, int32_t lookahead,
                        feature_maps& maps);

// The passages between rooms (feature_maps::passage): per cell its passage or -1; returns
// how many.
int32_t mark_passages(const level_facts& facts, std::vector<int32_t>& passage);

// The hotspot table of maps (hot_words, hot_cut).
void build_hot_cuts(const level_facts& facts, feature_maps& maps);

// The goals of `empty` (goal bits, hot_words words) that a box on `cell` shuts off; never
// the goal on the cell itself.
int32_t goals_cut(const feature_maps& maps, int32_t cell, const uint64_t* empty);

// Boxes off the goals of board b that shut some empty goal off (goals_cut); empty is
// scratch.
int32_t hotspot_boxes(const feature_maps& maps, const level_facts& facts, const int32_t* b, const uint16_t* boxes,
                      int32_t n, std::vector<uint64_t>& empty);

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
