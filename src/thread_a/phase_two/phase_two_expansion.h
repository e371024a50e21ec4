#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// The two expansions of the last bidirectional search: every cell to which box j of
// bidi_box_cells can be pulled (backward side) or pushed (forward side), the other boxes
// standing still, each stored as a child of bidi_current. reach: the player's marks on
// bidi_board. stored, with board and list as found; found (the sides met); node_limit.
insert_result bidi_expand_pulls(const int32_t* reach, int32_t j);
// Dead positions are never stored: every push passes the dead-cell mask, the frozen-goal
// check and the corral test before its position is listed.
insert_result bidi_expand_pushes(const int32_t* reach, int32_t j);

}  // namespace thread_a
