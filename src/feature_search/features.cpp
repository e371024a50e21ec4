#include "feature_search/features.h"

#include <algorithm>

#include "board/board_model.h"
#include "board/region_fills.h"

namespace feature_search {

int32_t packed_prefix(const packing_plan& plan, const int32_t* b) {
  int32_t k = 0;
  const int32_t n = static_cast<int32_t>(plan.fill_order.size());
  while (k < n && b[plan.fill_order[static_cast<size_t>(k)]] == CELL_BOX) ++k;
  return k;
}

int32_t floor_regions(const level_facts& f, const int32_t* b, int32_t player,
                      std::vector<int32_t>& mark, int32_t* zone) {
  std::fill(mark.begin(), mark.begin() + f.cells, 0);
  *zone = zone_fill(b, mark.data(), player);
  int32_t regions = 1;
  for (int32_t c = 0; c < f.cells; ++c) {
    if (b[c] != CELL_FLOOR || mark[static_cast<size_t>(c)] != 0) continue;
    zone_fill(b, mark.data(), c);
    ++regions;
  }
  return regions;
}

}  // namespace feature_search
