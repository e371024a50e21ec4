#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// Thread A's last resort, on a cleared working area: a bidirectional best-first search
// over whole box moves on the whole level, forward from the start and from the end of
// every committed stage, backward from the goal configuration with one root per player
// zone, both sides in one table. The backward side takes three steps to each forward one.
// solved (solution written), exhausted (a queue ran empty, or the node limit), stopped
// (stop flag or deadline).
search_result run_bidirectional_search();

// Thread A's phase 2: the working area cleared again (nothing of phase 1's tables is kept
// but the step log, which lies outside it), then the search.
search_result phase_two();

// One node of one side popped and all its macro moves stored: done, met, or exhausted
// (the queue is empty, or the node limit).
step_result bidi_step_backward();
step_result bidi_step_forward();

// The stop flag and the deadline are looked at only between groups of four steps: three
// backward, then one forward. done, else the first step's other answer.
step_result bidi_step_group();

// Analyses the level's start, copies the tables the search reads, resets the store and the
// phase-2 corral table, ranks the cells and places the roots.
void prepare_phase_two();

// Places the roots on a reset store: the start, the logged stages that end on a checkpoint
// within the tags a root can carry, and one backward root per zone of the goal
// configuration. Leaves bidi_board with walls only.
void place_phase_two_roots();

}  // namespace thread_a
