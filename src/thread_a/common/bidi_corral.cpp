/*
 * Gives the phase-2 and side-search corral tests their storage and compiled code. Both work in one
 * board, box list and set of counters, while queues and roots stay separate.
 */
#include "thread_a/common/bidi_corral.h"

#include "thread_a/common/corral_test_body.h"

namespace thread_a {

int32_t bd_corral_board[MAX_CELLS];
int32_t bd_corral_boxes[18];
int32_t bd_corral_box_count;
int32_t bd_corral_generation;
int32_t bd_corral_fill;
int32_t bd_corral_search_nodes;
int32_t bd_corral_top;
corral_record* bd_corral_heads[18];
corral_record* bd_corral_tails[18];
corral_record* bd_corral_root;
corral_record6* side_corral_heads[6];
corral_record6* side_corral_tails[6];
corral_record6* side_corral_root;

void bd_corral_reset() { corral_detail::reset_table<bd_corral>(); }
void side_corral_reset() { corral_detail::reset_table<side_corral>(); }

// The header declares both extern, so files that include it link against these instantiations.
template struct corral_test<bd_corral>;
template struct corral_test<side_corral>;

}  // namespace thread_a
