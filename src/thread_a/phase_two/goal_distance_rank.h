#pragma once

namespace thread_a {

// goal_distance_rank (phase_two_store.h) on every cell from the sum of its walking
// distances to all goals on the bare level, scaled to 0 ... 7 over the cells a box may
// start from; also sets rank_level8 to 0 everywhere. When those cells all have the same
// total, every rank is 0.
void compute_goal_distance_rank();

}  // namespace thread_a
