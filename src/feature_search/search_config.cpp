#include "feature_search/search_config.h"

namespace feature_search {

namespace {

// Each entry solves levels the others do not on the development set's large levels: the
// plan that keeps the start's packed goals or not, two features or all four. The first
// solves the most of them alone: 59 of the 245 of 27 to 64 boxes at 10 s with the clear-way
// advisor on the levels that start more than half packed, 55 without; at 30 s, 82 with the
// searches kept to few boxes off the goals in turns beside it on those that start more than
// 80 % packed, 71 without.
search_config table_entry(int32_t k) {
  search_config c;
  c.id = k;
  const uint32_t all_features = FEATURE_PACKING | FEATURE_CONNECTIVITY | FEATURE_ROOMS | FEATURE_OUT_OF_PLAN;
  const uint32_t all_advisors = ADVISOR_PACKING | ADVISOR_CONNECTIVITY | ADVISOR_ROOMS | ADVISOR_OUT_OF_PLAN;
  switch (k) {
    case 0:
      c.plan_keeps_start = 0;
      c.features = all_features;
      c.advisors = all_advisors;
      // A level that starts mostly packed is solved by clearing the loose box's way.
      c.clear_way_above = 50;
      // One that starts nearly packed is searched beside it with one, and with two, boxes
      // off the goals beyond the start's.
      c.capped_above = 80;
      c.capped_stages = 2;
      break;
    case 2:
      c.features = all_features;
      c.advisors = all_advisors;
      break;
    case 3:
      c.plan_keeps_start = 0;
      break;
    default:
      break;
  }
  return c;
}

}  // namespace

search_config configuration(int32_t k) {
  if (k < 0) k = 0;
  return table_entry(k % SEARCH_CONFIG_COUNT);
}

}  // namespace feature_search
