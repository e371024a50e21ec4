#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_b {

constexpr int32_t CORRAL_TABLE_SLOTS = 99991;  // prime
constexpr int32_t CORRAL_NODE_LIMIT = 10000;
constexpr int32_t CORRAL_BUDGET = 83400;
constexpr int32_t CORRAL_MAX_BOXES = 12;
constexpr int32_t CORRAL_BUCKETS = 12;

struct corral_entry {
  uint32_t stamp;
  int16_t cells[CORRAL_MAX_BOXES];
  int16_t player;  // 0 = empty entry
  int8_t count;
  int8_t verdict;  // 0 none, 1 not a deadlock, 2 deadlock
  corral_entry* next;
};
static_assert(sizeof(corral_entry) == 40, "corral_entry layout");

extern corral_entry* corral_table;  // at the start of reverse_arena
extern uint32_t corral_serial;
extern int32_t corral_budget;
extern int32_t corral_nodes;
extern corral_entry* corral_heads[CORRAL_BUCKETS];
extern corral_entry* corral_tails[CORRAL_BUCKETS];
extern int32_t corral_top;
extern int32_t corral_boxes[CORRAL_MAX_BOXES];
extern int32_t corral_box_count;
extern corral_entry* corral_last;
extern int32_t walls_only[MAX_CELLS];

// The corral test's answer for one box move.
enum class corral_verdict : int32_t {
  no_deadlock = 0,
  deadlock = 1,  // the move fenced off floor in a way that can never be opened again
};

// How one sub-search over the boxes around a region (or two) ended.
enum class corral_search_result : int32_t {
  no_deadlock = 0,     // a position with every key box on a goal, or a limit hit
  deadlock = 1,        // out of positions
  too_many_boxes = 9,  // more than CORRAL_MAX_BOXES boxes around the regions: not searched
  stopped = 10,        // stop flag or deadline; nothing is stored
};

// What one position of a sub-search tells.
enum class corral_visit_result : int32_t {
  no_deadlock = 0,  // no key box off a goal, a verdict stored so, or a limit hit
  deadlock = 1,     // a verdict stored so
  queued = 2,       // queued now or earlier in this sub-search
};

// Box just moved onto box_cell (in box_list and work_board), player on player_cell.
corral_verdict corral_test(int32_t box_cell, int32_t player_cell);
// The same test for a caller that knows the regions of free cells already: labels holds 1
// on the player's region and another label, one per region, on every other free cell.
corral_verdict corral_test_regions(int32_t box_cell, int32_t player_cell, const int32_t* labels);
// labels: the regions of work_board's free cells, every free cell labelled (corral_test).
corral_search_result corral_search(int32_t player_cell, const int32_t* labels, int32_t u,
                                   int32_t v);
corral_visit_result corral_visit(int32_t player_cell);

}  // namespace thread_b
