/*
 * Holds the working state of the four corral test instances and empties their tables between runs.
 * A reset clears memory only when neither the table's own flag nor the arena's says it is already
 * zero; storing an entry lowers the flag or, for the evaluation instance, first goes into a list
 * of written slots.
 */
#include "thread_a/common/corral_instances.h"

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
bool ts_corral_clean;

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
bool ev_corral_clean;
int32_t ev_corral_written[EV_CORRAL_WRITTEN_SLOTS];
int32_t ev_corral_written_count;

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
bool bd_corral_clean;
corral_record6* side_corral_heads[6];
corral_record6* side_corral_tails[6];
corral_record6* side_corral_root;
bool side_corral_clean;

namespace {

// The flags start false: nothing is known of the table's bytes before its first reset,
// but a fresh or freshly cleared arena reads as zero throughout.
template <class I>
void reset_table() {
  if (!I::clean && !forward_arena_clean) {
    clear_area(reinterpret_cast<unsigned char*>(I::table()),
               sizeof(typename I::record) * static_cast<size_t>(I::SLOTS));
  }
  I::clean = true;
  // Phase 2 and the side search share one generation, so resetting either restarts it for both.
  I::generation = 0;
}

}  // namespace

void ts_corral_reset() { reset_table<ts_corral>(); }
void ev_corral_reset() {
  // The list is complete only while the flag is true. With 4096 entries written, each is zeroed
  // here; one more lowers the flag, and the clear in reset_table covers all 24001 slots instead.
  if (ev_corral_clean) {
    corral_record* const table = ev_corral::table();
    for (int32_t i = 0; i < ev_corral_written_count; ++i) table[ev_corral_written[i]] = {};
  }
  ev_corral_written_count = 0;
  // After the entry-by-entry zeroing the flag is still true, so this skips the clear and just
  // restarts the generation.
  reset_table<ev_corral>();
}
void bd_corral_reset() { reset_table<bd_corral>(); }
void side_corral_reset() { reset_table<side_corral>(); }

}  // namespace thread_a
