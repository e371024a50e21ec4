#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/corral_test.h"
#include "thread_a/forward_area.h"

namespace thread_a {

// Phase-2 instance and side-search instance (six-box entries): boxes bidi_box_cells on
// bidi_board. They never run at the same time and share board, boxes, generation, fill
// gauge, entry count and top; tables and queues are their own.
extern int32_t bd_corral_board[MAX_CELLS];
extern int32_t bd_corral_boxes[18];
extern int32_t bd_corral_box_count;
extern int32_t bd_corral_generation;
extern int32_t bd_corral_fill;
extern int32_t bd_corral_search_nodes;
extern int32_t bd_corral_top;
extern corral_record* bd_corral_heads[18];
extern corral_record* bd_corral_tails[18];
extern corral_record* bd_corral_root;
extern corral_record6* side_corral_heads[6];
extern corral_record6* side_corral_tails[6];
extern corral_record6* side_corral_root;

// Empty the table for phase 2 at its start, for the side search at its set-up.
void bd_corral_reset();
void side_corral_reset();

// What the phase-2 and side-search instances share: they never run at the same time and
// read the same board and boxes into the same working state.
struct bidi_corral_state {
  static constexpr corral_answer TOO_MANY = corral_answer::not_dead;
  static constexpr corral_answer STOPPED = corral_answer::dead;
  static constexpr int32_t SEARCH_LIMIT = 200;
  static constexpr const int32_t* source = bidi_board;
  static constexpr const uint64_t* dead_cells = push_cell_mask;
  static int32_t box_total() { return bidi_box_count; }
  static int32_t box_cell(int32_t i) { return bidi_box_cells[i]; }
  static constexpr int32_t* board = bd_corral_board;
  static constexpr int32_t* boxes = bd_corral_boxes;
  static constexpr int32_t& box_count = bd_corral_box_count;
  static constexpr int32_t* region = nullptr;  // local to the call
  static constexpr int32_t& generation = bd_corral_generation;
  static constexpr int32_t& fill = bd_corral_fill;
  static constexpr int32_t& search_nodes = bd_corral_search_nodes;
  static constexpr int32_t& top = bd_corral_top;
};

struct bd_corral : bidi_corral_state {
  using record = corral_record;
  static constexpr int32_t SLOTS = PHASE2_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 1557000;
  static constexpr corral_stop STOP = corral_stop::past_deadline;
  static constexpr bool MERGES = true;
  static constexpr bool FLAGGED_PUSHES = false;
  static constexpr forward_table TABLE = forward_table::phase_two_corral;
  static record* table() { return forward_table_at<record>(TABLE); }
  static void written(record*) { mark_written(TABLE); }
  static constexpr record** heads = bd_corral_heads;
  static constexpr record** tails = bd_corral_tails;
  static constexpr record*& root = bd_corral_root;
};

struct side_corral : bidi_corral_state {
  using record = corral_record6;
  static constexpr int32_t SLOTS = SMALL_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 20000;
  static constexpr corral_stop STOP = corral_stop::at_deadline;
  static constexpr bool MERGES = false;
  static constexpr bool FLAGGED_PUSHES = true;
  static constexpr forward_table TABLE = forward_table::side_corral;
  static record* table() { return forward_table_at<record>(TABLE); }
  static void written(record*) { mark_written(TABLE); }
  static constexpr record** heads = side_corral_heads;
  static constexpr record** tails = side_corral_tails;
  static constexpr record*& root = side_corral_root;
};

extern template struct corral_test<bd_corral>;
extern template struct corral_test<side_corral>;

inline corral_answer bd_corral_check(int32_t cell, int32_t zone,
                                     const int32_t* reach = nullptr) {
  return corral_test<bd_corral>::check(cell, zone, reach);
}
inline corral_answer side_corral_check(int32_t cell, int32_t zone,
                                       const int32_t* reach = nullptr) {
  return corral_test<side_corral>::check(cell, zone, reach);
}

}  // namespace thread_a
