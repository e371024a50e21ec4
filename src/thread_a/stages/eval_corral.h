#pragma once
#include <cstdint>

#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "thread_a/common/corral_test.h"
#include "thread_a/forward_area.h"
#include "thread_a/plan/core_state.h"

namespace thread_a {

// Evaluation instance: boxes of cur_cells not parked or set aside on
// hard_map (plan/core_search.h).
extern int32_t ev_corral_board[MAX_CELLS];
extern int32_t ev_corral_boxes[18];
extern int32_t ev_corral_box_count;
extern int32_t ev_corral_region[MAX_CELLS];
extern int32_t ev_corral_generation;
extern int32_t ev_corral_fill;
extern int32_t ev_corral_search_nodes;
extern corral_record* ev_corral_heads[18];
extern corral_record* ev_corral_tails[18];
extern int32_t ev_corral_top;
extern corral_record* ev_corral_root;
// The table lies inside the core table past the evaluation search's slots. While it counts
// as clean, it is zero but for the entries listed in ev_corral_written.
constexpr int32_t EV_CORRAL_WRITTEN_SLOTS = 4096;
extern int32_t ev_corral_written[EV_CORRAL_WRITTEN_SLOTS];
extern int32_t ev_corral_written_count;

// Empties the table for a new evaluation search.
void ev_corral_reset();

struct ev_corral {
  using record = corral_record;
  static constexpr int32_t SLOTS = SMALL_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 20000;
  static constexpr int32_t SEARCH_LIMIT = 400;
  static constexpr corral_answer TOO_MANY = corral_answer::gave_up;
  // A stopped test answers "not dead", which keeps the push; the evaluation then stops.
  static constexpr corral_stop STOP = corral_stop::past_deadline;
  static constexpr corral_answer STOPPED = corral_answer::not_dead;
  static constexpr bool MERGES = true;
  static constexpr bool FLAGGED_PUSHES = false;
  static constexpr forward_table TABLE = forward_table::evaluation_corral;
  static record* table() { return forward_table_at<record>(TABLE); }
  static constexpr const int32_t* source = hard_map;
  static constexpr const uint64_t* dead_cells = goal_mask;
  static int32_t box_total() { return ::box_count; }  // of the analysis
  // Boxes free, pulled once or pulled more fence; parked and set-aside boxes do not (0).
  static int32_t box_cell(int32_t i) {
    const uint8_t c = cur_class[i];
    const bool hard = c == BOX_FREE || c == BOX_PULLED_ONCE || c == BOX_PULLED_MORE;
    return hard ? cur_cells[i] : 0;
  }
  static constexpr int32_t* board = ev_corral_board;
  static constexpr int32_t* boxes = ev_corral_boxes;
  static constexpr int32_t& box_count = ev_corral_box_count;
  static constexpr int32_t* region = ev_corral_region;
  static constexpr int32_t& generation = ev_corral_generation;
  static constexpr int32_t& fill = ev_corral_fill;
  static constexpr int32_t& search_nodes = ev_corral_search_nodes;
  static constexpr record** heads = ev_corral_heads;
  static constexpr record** tails = ev_corral_tails;
  static constexpr int32_t& top = ev_corral_top;
  static constexpr record*& root = ev_corral_root;
  // An evaluation stores only a few entries but resets for every arrival: those entries
  // are zeroed one by one rather than the whole table handed back each time.
  // The tables it lies in count as written all the same.
  static void written(record* entry) {
    if (ev_corral_written_count < EV_CORRAL_WRITTEN_SLOTS) {
      ev_corral_written[ev_corral_written_count++] = static_cast<int32_t>(entry - table());
      mark_others_written(TABLE);
    } else {
      mark_written(TABLE);
    }
  }
};

extern template struct corral_test<ev_corral>;

inline corral_answer ev_corral_check(int32_t cell, int32_t zone,
                                     const int32_t* reach = nullptr) {
  return corral_test<ev_corral>::check(cell, zone, reach);
}

}  // namespace thread_a
