/*
 * Holds the evaluation search's instance of the corral test and empties its table between
 * searches, entry by entry where possible.
 */
#include "thread_a/stages/eval_corral.h"

#include "thread_a/common/corral_test_body.h"

namespace thread_a {

int32_t ev_corral_board[MAX_CELLS];
int32_t ev_corral_boxes[18];
int32_t ev_corral_box_count;
int32_t ev_corral_region[MAX_CELLS];
int32_t ev_corral_generation;
int32_t ev_corral_fill;
int32_t ev_corral_search_nodes;
corral_record* ev_corral_heads[18];
corral_record* ev_corral_tails[18];
int32_t ev_corral_top;
corral_record* ev_corral_root;
int32_t ev_corral_written[EV_CORRAL_WRITTEN_SLOTS];
int32_t ev_corral_written_count;

void ev_corral_reset() {
  // The list is complete only while the table counts as clean: once it is full, ev_corral::written
  // marks the table written instead.
  if (table_clean(ev_corral::TABLE)) {
    corral_record* const table = ev_corral::table();
    for (int32_t i = 0; i < ev_corral_written_count; ++i) table[ev_corral_written[i]] = {};
  }
  ev_corral_written_count = 0;
  corral_detail::reset_table<ev_corral>();
}

template struct corral_test<ev_corral>;

}  // namespace thread_a
