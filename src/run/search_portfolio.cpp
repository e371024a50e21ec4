/*
 * Lists further searches as pairs of kind and configuration number, one per search asked for; a
 * count of zero or less gives an empty list.
 */
#include "run/search_portfolio.h"

#include "thread_b/node_table.h"

std::vector<search_entry> search_portfolio(int32_t count, int32_t boxes) {
  std::vector<search_entry> order;
  // Numbering starts at 1: a count of 3 gives configurations 1, 2, 3.
  int32_t next_a = 1;
  int32_t next_feature = 0;
  const bool reverse_takes = boxes <= thread_b::STATE_BOXES;
  for (int32_t k = 0; k < count; ++k) {
    // Thread A's configurations, until measurement gives the feature-space search its place.
    const bool feature = false && !reverse_takes;
    if (feature) order.push_back(search_entry{search_kind::feature, next_feature++});
    else order.push_back(search_entry{search_kind::thread_a, next_a++});
  }
  return order;
}

std::vector<search_entry> feature_portfolio(int32_t count) {
  std::vector<search_entry> order;
  // Numbered from 0 here.
  for (int32_t k = 0; k < count; ++k) order.push_back(search_entry{search_kind::feature, k});
  return order;
}
