#include "thread_a/forward_thread.h"

#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "thread_a/phase_two/phase_two_search.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_steps.h"
#include "thread_a/stages/phase_one.h"

namespace thread_a {

namespace {

// A search that gave up because the run is ending was stopped; one that gave up on its
// own did not find the way.
int32_t gave_up_status() {
  return stop_flag.load() != STOP_NONE ? STATUS_STOPPED : STATUS_GAVE_UP;
}

}  // namespace

void forward_thread() {
  if (level_solved == 1) {
    forward_status = STATUS_NO_SOLUTION;
    return;
  }
  start_thread_a();
  const int32_t r = phase_one();
  if (r == STATUS_SOLVED) {
    forward_status = STATUS_SOLVED;
    return;
  }
  if (r == STATUS_GAVE_UP) {
    forward_status = gave_up_status();
    return;
  }
  if (forward_proved_dead == 1) {
    forward_status = STATUS_NO_SOLUTION;
    return;
  }
  // The side search, if still active, runs alone: two backward steps to each forward one.
  if (side_search_state == SIDE_SEARCH_ACTIVE) {
    const int32_t s = side_search_alone();
    if (s == STATUS_SOLVED) {
      forward_status = STATUS_SOLVED;
      return;
    }
    if (s == STATUS_GAVE_UP) {
      forward_status = gave_up_status();
      return;
    }
  }
  const int32_t r2 = phase_two();
  if (r2 == STATUS_GAVE_UP) {
    forward_status = gave_up_status();
    return;
  }
  forward_status = r2;
}

}  // namespace thread_a
