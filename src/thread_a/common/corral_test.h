#pragma once
#include <cstdint>

#include "thread_a/common/corral_record.h"

namespace thread_a {

constexpr int32_t CORRAL_PROBE_STEP = 491;

// When a corral search looks at the stop flag and the clock, once per popped entry.
enum class corral_stop { never, past_deadline, at_deadline };

// What the corral test and its parts answer.
enum class corral_answer : int32_t {
  not_dead = 0,  // the corral resolves, or a limit of the search was hit
  dead = 1,      // the fencing boxes can never all be brought onto goals
  queued = 2,    // the state is queued now or was before (store only)
  gave_up = 3,   // too many fencing boxes, or stopped: no verdict, and nothing more is merged
};

// Thread A's corral test, one search for its four instances: the target
// search's and the evaluation's (stages/), phase 2's and the side search's (bidi_corral.h).
// Each instance's descriptor says where its table lies, which board, boxes and dead-cell
// table it reads, its limits and its rules, and names the globals that hold its state. The
// caller's board (source) holds walls and the boxes of box_cell, nothing else.
// After a push fences floor off from the player, a small best-first push search on the
// fencing boxes alone, the other boxes taken off, decides whether they can ever be brought
// to a state where every box that still fences stands on a goal. Verdicts are cached in the
// instance's table; limits on the search's size answer "not dead".
template <class Instance>
struct corral_test {
  // A box has just been put on cell, the player's zone being zone: dead or not_dead.
  // reach: the player's reach on the caller's board (marks non-zero), zone its smallest
  // cell, or null to fill it.
  static corral_answer check(int32_t cell, int32_t zone, const int32_t* reach);
  // check's work; the board's walls are copied from the source once for all its regions.
  static corral_answer check_regions(int32_t cell, int32_t zone, const int32_t* reach);
  // The fencing boxes of region (non-zero cells) and their search: not_dead, dead, or the
  // instance's TOO_MANY when too many boxes fence (gave_up for the target-search and
  // evaluation instances, not_dead for the others). reach as for check, or null.
  static corral_answer gather(const int32_t* region, int32_t zone,
                              const int32_t* reach = nullptr);
  // The search from the fencing boxes on the board: not_dead (also undecided), dead, or the
  // instance's STOPPED when stopped (gave_up target search, dead phase 2 and side search).
  // With the caller's reach (as for check) the root's reach grows from it.
  static corral_answer solve(int32_t zone, const int32_t* reach = nullptr);
  // Classifies and stores the state on the board: not_dead when it resolves the corral or a
  // limit was hit, dead when known dead, queued now or before. root names the slot probed
  // last.
  static corral_answer store(int32_t zone);
  // store of the root, its reach grown from the caller's when there is one (see solve).
  static corral_answer store_root(int32_t zone, const int32_t* reach);
  // store with the player's reach on the board already in the mark map, z its zone.
  static corral_answer store_reached(int32_t z);
  // store after the push of a box from x onto t with the player on x's other side, the
  // reach before the push in the state-reach map with zone reach_zone: the reach after it
  // is that one grown from x when t did not hold it together.
  static corral_answer store_pushed(int32_t x, int32_t t, int32_t reach_zone);
};

}  // namespace thread_a
