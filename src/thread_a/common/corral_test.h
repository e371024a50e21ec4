#pragma once
#include <cstdint>

#include "thread_a/common/corral_instances.h"

namespace thread_a {

// Thread A's corral test, one search for its four instances (corral_instances.h).
// After a push fences floor off from the player, a small best-first push search on the
// fencing boxes alone, the other boxes taken off, decides whether they can ever be brought
// to a state where every box that still fences stands on a goal. Verdicts are cached in the
// instance's table; limits on the search's size answer "not dead".
template <class Instance>
struct corral_test {
  // A box has just been put on cell, the player's zone being zone: 1 dead corral, else 0.
  // reach: the player's reach on the caller's board (marks non-zero), or null to fill it.
  static int32_t check(int32_t cell, int32_t zone, const int32_t* reach);
  // The fencing boxes of region (non-zero cells) and their search: 0, 1, or 3 when too many
  // boxes fence (target-search and evaluation instances; the others answer 0).
  static int32_t gather(const int32_t* region, int32_t zone);
  // The search from the fencing boxes on the board: 0 not dead or undecided, 1 dead, or the
  // instance's answer when stopped (3 target search, 1 phase 2 and side search).
  static int32_t solve(int32_t zone);
  // Classifies and stores the state on the board: 0 it resolves the corral or a limit was
  // hit, 1 known dead, 2 queued now or before. root names the slot probed last.
  static int32_t store(int32_t zone);
};

extern template struct corral_test<ts_corral>;
extern template struct corral_test<ev_corral>;
extern template struct corral_test<bd_corral>;
extern template struct corral_test<side_corral>;

// The entry points of the four callers.
inline int32_t ts_corral_check(int32_t cell, int32_t zone, const int32_t* reach) {
  return corral_test<ts_corral>::check(cell, zone, reach);
}
inline int32_t ev_corral_check(int32_t cell, int32_t zone, const int32_t* reach = nullptr) {
  return corral_test<ev_corral>::check(cell, zone, reach);
}
inline int32_t bd_corral_check(int32_t cell, int32_t zone, const int32_t* reach = nullptr) {
  return corral_test<bd_corral>::check(cell, zone, reach);
}
inline int32_t side_corral_check(int32_t cell, int32_t zone, const int32_t* reach = nullptr) {
  return corral_test<side_corral>::check(cell, zone, reach);
}

}  // namespace thread_a
