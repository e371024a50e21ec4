#pragma once
#include <cstdint>
#include <vector>

#include "feature_search/level_facts.h"

namespace feature_search {

// The order in which to fill the goals. It comes from taking the boxes off the goals one at
// a time, backwards from the solved position: each time the box that pulls out most
// freely goes, the others staying on their goals as walls. The goals that empty first are
// the ones to fill last. Goals whose box cannot be pulled off at some point (a closed
// group) go last in the taking off, nearest the floor first.
struct packing_plan {
  std::vector<int32_t> fill_order;  // goal cells, the first to fill first
  std::vector<int32_t> rank;        // per cell: place in fill_order, or -1 off the goals
};

// Returns false when stopped by the stop flag or the clock (the plan is then partial).
// With keep_start, goals that hold a box at the start stay on the board as long as another
// box can go first, so that they come early in the order and count as packed from the start.
// With player_reach 1, a box is taken off only where the player can pull it out to his
// start's floor or a loose box's, the boxes still on goals standing, while one such box is
// left. With 2, it must be pulled to a loose start box of its own (each goes to one goal), a
// box that starts on its goal staying.
bool make_packing_plan(const level_facts& facts, packing_plan& plan, bool keep_start = false,
                       int32_t player_reach = 0);

}  // namespace feature_search
