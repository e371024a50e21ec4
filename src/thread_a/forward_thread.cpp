#include "thread_a/forward_thread.h"

#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "thread_a/forward_area.h"
#include "thread_a/forward_config.h"
#include "thread_a/phase_two/phase_two_search.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_steps.h"
#include "thread_a/stages/phase_one.h"

namespace thread_a {

int32_t forward_status_of(search_result r) {
  switch (r) {
    case search_result::solved: return STATUS_SOLVED;
    // A search that gave up because the run is ending was stopped; one that gave up on
    // its own did not find the way.
    case search_result::stopped:
      return stop_flag.load() != STOP_NONE ? STATUS_STOPPED : STATUS_GAVE_UP;
    default: return STATUS_NO_SOLUTION;
  }
}

namespace {

// Phase 1, then the side search alone while it is still active, then phase 2: the status
// of the first that ends the thread's work.
int32_t run_sequence() {
  if (level_solved == 1) return STATUS_NO_SOLUTION;
  start_thread_a();
  forward_activity.store(ACTIVITY_PLAN_SEARCH, std::memory_order_relaxed);
  // Phase 1 may be held to a share of the time left, so that phase 2 gets the rest.
  const int32_t share = forward_configuration.phase_one_share;
  if (share < PHASE_ONE_SHARE_ALL) {
    const int64_t now = clock_ms();
    const int64_t left = deadline_ms > now ? deadline_ms - now : 0;
    own_deadline_ms = now + left * share / PHASE_ONE_SHARE_ALL;
  }
  const search_result r = phase_one();
  own_deadline_ms = NO_OWN_DEADLINE;
  // Stopped by its share alone, phase 1 hands over as if it had failed.
  if (r == search_result::solved || (r == search_result::stopped && search_must_stop()))
    return forward_status_of(r);
  if (forward_proved_dead == 1) return STATUS_NO_SOLUTION;
  // The side search, if still active, runs alone: two backward steps to each forward one.
  if (side_search_state == SIDE_SEARCH_ACTIVE) {
    forward_activity.store(ACTIVITY_SIDE_ALONE, std::memory_order_relaxed);
    const search_result s = side_search_alone();
    if (s == search_result::solved || s == search_result::stopped) return forward_status_of(s);
  }
  forward_activity.store(ACTIVITY_PHASE_TWO, std::memory_order_relaxed);
  return forward_status_of(phase_two());
}

}  // namespace

int32_t forward_search() { return run_sequence(); }

void forward_thread() {
  forward_status = run_sequence();
  // Handing back the pages the tables touched takes a while on a long run: done here,
  // beside thread B handing back its own, rather than after both when the run ends.
  clear_forward_arena();
}

}  // namespace thread_a
