#pragma once
#include <cstdint>

#include "thread_a/common/corral_record.h"

namespace thread_a {

constexpr int32_t CORRAL_PROBE_STEP = 491;

// When a corral search looks at the stop flag and the clock, once per popped entry.
enum class corral_stop { never, past_deadline, at_deadline };

// Thread A's corral test, one search for its four instances: the target
// search's and the evaluation's (stages/), phase 2's and the side search's (bidi_corral.h).
// Each instance's descriptor says where its table lies, which board, boxes and dead-cell
// table it reads, its limits and its rules, and names the globals that hold its state.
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

}  // namespace thread_a
