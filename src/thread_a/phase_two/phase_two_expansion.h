#pragma once
#include <cstdint>

namespace thread_a {

// The two expansions of the last bidirectional search: every cell to which box j of
// bidi_box_cells can be pulled (backward side) or pushed (forward side), the other boxes
// standing still, each stored as a child of bidi_current. reach: the player's marks on
// bidi_board. 1, with board and list as found; 8 the sides met; 9 node limit.
int32_t bidi_expand_pulls(const int32_t* reach, int32_t j);
// Dead positions are never stored: every push passes the dead-cell mask, the frozen-goal
// check and the corral test before its position is listed.
int32_t bidi_expand_pushes(const int32_t* reach, int32_t j);

}  // namespace thread_a
