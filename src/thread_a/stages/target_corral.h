/*
 * Binds the shared corral test template to the target search by handing it, at compile time, that
 * search's board, box list, goal masks, limits and working storage. The policy struct holds no
 * state of its own: its pointers and references name globals, so two checks must not overlap. A
 * check reads the live board and box list, so the pushed box has to stand in both beforehand, as
 * expand_target_box arranges; a dead answer drops that push.
 */
#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_a/common/corral_test.h"
#include "thread_a/forward_area.h"
#include "thread_a/stages/stage_tables.h"

namespace thread_a {

// Target-search instance: boxes target_box_cells on target_board.
extern int32_t ts_corral_board[MAX_CELLS];
extern int32_t ts_corral_boxes[18];
extern int32_t ts_corral_box_count;
extern int32_t ts_corral_region[MAX_CELLS];
extern int32_t ts_corral_generation;
extern int32_t ts_corral_fill;
extern int32_t ts_corral_search_nodes;
extern corral_record* ts_corral_heads[18];
extern corral_record* ts_corral_tails[18];
extern int32_t ts_corral_top;
extern corral_record* ts_corral_root;

// Empties the table for a new pass of the target search.
void ts_corral_reset();

struct ts_corral {
  using record = corral_record;
  static constexpr int32_t SLOTS = SMALL_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 20000;
  static constexpr int32_t SEARCH_LIMIT = 400;
  static constexpr corral_answer TOO_MANY = corral_answer::gave_up;  // to a 19th fencing box
  static constexpr corral_stop STOP = corral_stop::past_deadline;
  static constexpr corral_answer STOPPED = corral_answer::gave_up;
  static constexpr bool MERGES = true;
  static constexpr bool FLAGGED_PUSHES = false;
  static constexpr forward_table TABLE = forward_table::target_corral;
  static record* table() { return forward_table_at<record>(TABLE); }
  static constexpr const int32_t* source = target_board;  // the caller's board and walls
  static constexpr const uint64_t* dead_cells = target_cell_mask;
  static int32_t box_total() { return target_box_count; }
  static int32_t box_cell(int32_t i) { return target_box_cells[i]; }
  static constexpr int32_t* board = ts_corral_board;
  static constexpr int32_t* boxes = ts_corral_boxes;
  // A constexpr reference fixes only which global is named; the count behind it still changes at
  // run time.
  static constexpr int32_t& box_count = ts_corral_box_count;
  static constexpr int32_t* region = ts_corral_region;
  static constexpr int32_t& generation = ts_corral_generation;
  static constexpr int32_t& fill = ts_corral_fill;
  static constexpr int32_t& search_nodes = ts_corral_search_nodes;
  static constexpr record** heads = ts_corral_heads;
  static constexpr record** tails = ts_corral_tails;
  static constexpr int32_t& top = ts_corral_top;
  static constexpr record*& root = ts_corral_root;
  static void written(record*) { mark_written(TABLE); }
};

extern template struct corral_test<ts_corral>;

// reach must come from a fill made with the box already on cell, nonzero where the player can get
// to, and zone is the value that same fill returned.
inline corral_answer ts_corral_check(int32_t cell, int32_t zone, const int32_t* reach) {
  return corral_test<ts_corral>::check(cell, zone, reach);
}

}  // namespace thread_a
