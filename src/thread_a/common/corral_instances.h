#pragma once
#include <cstdint>

#include "analysis/position_analysis.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/corral_record.h"
#include "thread_a/plan/core_search.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/stages/stage_tables.h"

namespace thread_a {

// The four instances of thread A's corral test. The search itself is written
// once (corral_test.h); each descriptor below says where an instance's table lies, which
// board, boxes and dead-cell table it reads, its limits and its rules, and names the
// globals that hold its state.

constexpr int32_t CORRAL_PROBE_STEP = 491;
constexpr int32_t SMALL_CORRAL_SLOTS = 24001;      // prime; target, evaluation, side search
constexpr int32_t PHASE2_CORRAL_SLOTS = 1868107;   // prime

// When a corral search looks at the stop flag and the clock, once per popped entry.
enum class corral_stop { never, past_deadline, at_deadline };

// Target-search instance: forward_pool_3, boxes target_box_cells on target_board.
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
// Each table's flag: true while its bytes are known to be zero since its last reset.
extern bool ts_corral_clean;

// Evaluation instance: forward_pool_2, boxes of cur_cells not parked or set aside on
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
// The table lies inside core_node_table past the evaluation search's 1,433 slots: a core
// search that stores nodes must set this false too. While it is true the table is zero but
// for the entries listed in ev_corral_written.
extern bool ev_corral_clean;
constexpr int32_t EV_CORRAL_WRITTEN_SLOTS = 4096;
extern int32_t ev_corral_written[EV_CORRAL_WRITTEN_SLOTS];
extern int32_t ev_corral_written_count;

// Phase-2 instance (forward_pool_5) and side-search instance (forward_pool_6, six-box
// entries): boxes bidi_box_cells on bidi_board. They never run at the same time and share
// board, boxes, generation, fill gauge, entry count and top; tables and queues are their own.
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
// The phase-2 table overlaps the tail of the side search's node table (forward_pool_4),
// which must set this false when it stores nodes, and the side-search corral table.
extern bool bd_corral_clean;
extern corral_record6* side_corral_heads[6];
extern corral_record6* side_corral_tails[6];
extern corral_record6* side_corral_root;
extern bool side_corral_clean;

// Empty an instance's table (all bytes zero; the pages are handed back, and nothing is
// touched while the table is known to be zero) and set its generation to 0. The target
// search calls its reset at the start of every pass, the evaluation search at the start of
// every run, phase 2 at its start, the side search at its set-up.
void ts_corral_reset();
void ev_corral_reset();
void bd_corral_reset();
void side_corral_reset();

struct ts_corral {
  using record = corral_record;
  static constexpr int32_t SLOTS = SMALL_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 20000;
  static constexpr int32_t SEARCH_LIMIT = 400;
  static constexpr int32_t TOO_MANY = 3;  // gather's answer to a 19th fencing box
  static constexpr corral_stop STOP = corral_stop::past_deadline;
  static constexpr int32_t STOPPED = 3;
  static constexpr bool MERGES = true;
  static constexpr bool FLAGGED_PUSHES = false;
  static record* table() { return reinterpret_cast<record*>(forward_pool_3); }
  static constexpr const int32_t* source = target_board;  // the caller's board and walls
  static constexpr const uint64_t* dead_cells = target_cell_mask;
  static int32_t box_total() { return target_box_count; }
  static int32_t box_cell(int32_t i) { return target_box_cells[i]; }
  static constexpr int32_t* board = ts_corral_board;
  static constexpr int32_t* boxes = ts_corral_boxes;
  static constexpr int32_t& box_count = ts_corral_box_count;
  static constexpr int32_t* region = ts_corral_region;
  static constexpr int32_t& generation = ts_corral_generation;
  static constexpr int32_t& fill = ts_corral_fill;
  static constexpr int32_t& search_nodes = ts_corral_search_nodes;
  static constexpr record** heads = ts_corral_heads;
  static constexpr record** tails = ts_corral_tails;
  static constexpr int32_t& top = ts_corral_top;
  static constexpr record*& root = ts_corral_root;
  static constexpr bool& clean = ts_corral_clean;
  static void written(record*) { ts_corral_clean = false; }
};

struct ev_corral {
  using record = corral_record;
  static constexpr int32_t SLOTS = SMALL_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 20000;
  static constexpr int32_t SEARCH_LIMIT = 400;
  static constexpr int32_t TOO_MANY = 3;
  static constexpr corral_stop STOP = corral_stop::never;
  static constexpr int32_t STOPPED = 0;  // never stops
  static constexpr bool MERGES = true;
  static constexpr bool FLAGGED_PUSHES = false;
  static record* table() { return reinterpret_cast<record*>(forward_pool_2); }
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
  static constexpr bool& clean = ev_corral_clean;
  // An evaluation stores only a few entries but resets for every arrival: those entries
  // are zeroed one by one rather than the whole table handed back each time.
  static void written(record* entry) {
    if (ev_corral_written_count < EV_CORRAL_WRITTEN_SLOTS) {
      ev_corral_written[ev_corral_written_count++] = static_cast<int32_t>(entry - table());
    } else {
      ev_corral_clean = false;
    }
  }
};

// What the phase-2 and side-search instances share: they never run at the same time and
// read the same board and boxes into the same working state.
struct bidi_corral_state {
  static constexpr int32_t TOO_MANY = 0;
  static constexpr int32_t STOPPED = 1;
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
  // The phase-2 table runs over the side-search table's place: writing either dirties both.
  template <class Record>
  static void written(Record*) { bd_corral_clean = side_corral_clean = false; }
};

struct bd_corral : bidi_corral_state {
  using record = corral_record;
  static constexpr int32_t SLOTS = PHASE2_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 1557000;
  static constexpr corral_stop STOP = corral_stop::past_deadline;
  static constexpr bool MERGES = true;
  static constexpr bool FLAGGED_PUSHES = false;
  static record* table() { return reinterpret_cast<record*>(forward_pool_5); }
  static constexpr record** heads = bd_corral_heads;
  static constexpr record** tails = bd_corral_tails;
  static constexpr record*& root = bd_corral_root;
  static constexpr bool& clean = bd_corral_clean;
};

struct side_corral : bidi_corral_state {
  using record = corral_record6;
  static constexpr int32_t SLOTS = SMALL_CORRAL_SLOTS;
  static constexpr int32_t FILL_LIMIT = 20000;
  static constexpr corral_stop STOP = corral_stop::at_deadline;
  static constexpr bool MERGES = false;
  static constexpr bool FLAGGED_PUSHES = true;
  static record* table() { return reinterpret_cast<record*>(forward_pool_6); }
  static constexpr record** heads = side_corral_heads;
  static constexpr record** tails = side_corral_tails;
  static constexpr record*& root = side_corral_root;
  static constexpr bool& clean = side_corral_clean;
};

}  // namespace thread_a
