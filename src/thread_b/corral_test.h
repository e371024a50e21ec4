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

// Box just moved onto box_cell (in box_list and work_board), player on player_cell:
// 1 when the move fenced off floor in a way that can never be opened again.
int32_t corral_test(int32_t box_cell, int32_t player_cell);
// The same test for a caller that knows the regions of free cells already: labels holds 1
// on the player's region and another label, one per region, on every other free cell.
int32_t corral_test_regions(int32_t box_cell, int32_t player_cell, const int32_t* labels);
// labels: the regions of work_board's free cells, every free cell labelled (corral_test).
int32_t corral_search(int32_t player_cell, const int32_t* labels, int32_t u, int32_t v);
int32_t corral_visit(int32_t player_cell);

}  // namespace thread_b
