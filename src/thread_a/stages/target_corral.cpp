/*
 * Defines the one set of working globals behind the target search's corral test and instantiates
 * its template here, so sources that see the extern template declaration link to this copy.
 */
#include "thread_a/stages/target_corral.h"

#include "thread_a/common/corral_test_body.h"

namespace thread_a {

int32_t ts_corral_board[MAX_CELLS];
int32_t ts_corral_boxes[18];
int32_t ts_corral_box_count;
int32_t ts_corral_region[MAX_CELLS];
int32_t ts_corral_generation;
int32_t ts_corral_fill;
int32_t ts_corral_search_nodes;
corral_record* ts_corral_heads[18];
corral_record* ts_corral_tails[18];
int32_t ts_corral_top;
corral_record* ts_corral_root;

void ts_corral_reset() { corral_detail::reset_table<ts_corral>(); }

template struct corral_test<ts_corral>;

}  // namespace thread_a
