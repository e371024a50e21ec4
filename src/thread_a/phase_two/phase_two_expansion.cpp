/*
 * Both expansions run the same macro walk over one box and differ in direction, cell mask, filter
 * and the side tag they store under. The store callback's insert_result tells the walk how each
 * insertion went.
 */
#include "thread_a/phase_two/phase_two_expansion.h"

#include "analysis/frozen_goal_check.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/macro_walk.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

insert_result bidi_expand_pulls(const int32_t* reach, int32_t j) {
  auto keep = [](int32_t, int32_t, int32_t) { return true; };
  auto store = [](int32_t box, int32_t zone) { return bidi_insert(box, zone, SIDE_BACKWARD); };
  return macro_walk_box<true>(reach, j, pull_cell_mask, bidi_dead_map, keep, store);
}

insert_result bidi_expand_pushes(const int32_t* reach, int32_t j) {
  auto keep = [](int32_t t, int32_t z, int32_t) {
    // The corral test runs only on pushes that the frozen-goal check let through.
    if (frozen_goal_check(bidi_board, bidi_dead_map, t, z) == 1) return false;
    return bd_corral_check(t, z) == corral_answer::not_dead;
  };
  auto store = [](int32_t box, int32_t zone) { return bidi_insert(box, zone, SIDE_FORWARD); };
  return macro_walk_box<false>(reach, j, push_cell_mask, bidi_dead_map, keep, store);
}

}  // namespace thread_a
