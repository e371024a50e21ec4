#pragma once
#include <vector>

#include "optimiser/level_copy.h"
#include "optimiser/limits.h"
#include "optimiser/player_walks.h"

namespace optimiser {

// Reordering pushes with the pushes kept: a session is a run of pushes of one box, other
// boxes left alone, and two sessions in a row of two boxes that do not stand in each
// other's way may be made the other way round. Where that makes the player walk less, the
// two swap, and the earlier one goes on moving later while it pays, as in a bubble sort;
// sessions of one box that come together join. Cheap beside a vicinity search, so on a
// large level whose vicinities take long it still cuts walks between boxes finished in a
// poor order.
//
// Returns true when the pushes were reordered so that the player walks less.
bool reorder_sessions(const level_copy& level, std::vector<push_step>& pushes, const optimiser_limits& limits);

}  // namespace optimiser
