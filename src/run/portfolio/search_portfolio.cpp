#include "run/portfolio/search_portfolio.h"

#include "thread_b/node_table.h"

namespace {

// The searches beyond the pair on a level thread B does not take, as measured on the
// development set's levels of 27 to 64 boxes: the feature-space search on the first
// further core, thread A's next configuration on the second, then the two in turn. At 2
// cores and 15 s the feature-space search first solved 93 of the 245, thread A's
// configuration 1 first 90 (12 levels against 9 that the other did not).
constexpr search_kind LARGE_ORDER[] = {search_kind::feature, search_kind::thread_a};

// From this many boxes up to thread B's limit the feature-space search comes first, the two
// in turn after it; at 2 cores it joins the busy pair at once: there the pair takes seconds
// over most levels it solves, and the feature-space search solves others in under one.
constexpr int32_t FEATURE_FIRST_BOXES = 18;
constexpr search_kind MIDDLE_ORDER[] = {search_kind::feature, search_kind::thread_a};

// Below that the feature-space search also comes first, and joins the busy pair after this
// long even while thread A's phase 1 goes on: there the pair solves most levels in moments,
// and phase 1 can hold on to a level the feature-space search solves in a fraction of a second.
constexpr int64_t SMALL_JOIN_AFTER_MS = 1000;

}  // namespace

std::vector<search_entry> search_portfolio(int32_t count, int32_t boxes) {
  std::vector<search_entry> order;
  int32_t next_a = 1;
  int32_t next_feature = 0;
  const bool reverse_takes = boxes <= thread_b::STATE_BOXES;
  for (int32_t k = 0; k < count; ++k) {
    // On smaller levels the feature-space search, then thread A's configurations.
    const search_kind kind = !reverse_takes                  ? LARGE_ORDER[k % 2]
                             : boxes >= FEATURE_FIRST_BOXES ? MIDDLE_ORDER[k % 2]
                             : k == 0                       ? search_kind::feature
                                                            : search_kind::thread_a;
    if (kind == search_kind::feature) order.push_back(search_entry{search_kind::feature, next_feature++});
    else order.push_back(search_entry{search_kind::thread_a, next_a++});
  }
  return order;
}

bool feature_joins_on_phase_two(int32_t boxes) { return boxes <= thread_b::STATE_BOXES; }

int64_t feature_join_after_ms(int32_t boxes) {
  if (boxes > thread_b::STATE_BOXES) return -1;
  return boxes < FEATURE_FIRST_BOXES ? SMALL_JOIN_AFTER_MS : 0;
}

std::vector<search_entry> feature_portfolio(int32_t count) {
  std::vector<search_entry> order;
  for (int32_t k = 0; k < count; ++k) order.push_back(search_entry{search_kind::feature, k});
  return order;
}
