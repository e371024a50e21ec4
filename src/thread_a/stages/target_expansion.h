#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// One box of a target-search node pushed everywhere the player can take it: arrivals on a
// target are judged, the other positions become children.
// go_on, solved (an arrival accepted and stored; target_probe names it), exhausted
// (the evaluation budget), stopped, node_limit (no room left in the table).
search_result expand_target_box(int32_t k, int32_t player_zone);
// What the evaluation of an arrival decides.
enum class arrival_verdict : int32_t {
  rejected = 0,   // not taken; the expansion goes on
  accepted = 1,   // taken: the analysis and the plan for the next stage are left ready, or
                  // the side search has solved the level meanwhile
  exhausted = 9,  // the stage's evaluation budget is spent, or the plan search ran out
  stopped = 10,   // stop flag or deadline
};

// Judges the position on target_board with the player in target_player.
arrival_verdict evaluate_arrival(int32_t from_cell, int32_t target_cell);
#ifdef PUSHSOLVE_FILL_COUNT
// Called with each arrival before it is judged (a measuring build only): the benchmarks
// keep real arrivals of a level with it.
extern void (*arrival_seen)();
#endif
// Drops the queued target-search nodes that the failed evaluation search has covered.
void prune_target_queue();

}  // namespace thread_a
