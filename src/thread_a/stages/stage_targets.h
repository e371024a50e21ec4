#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "board/matching_test.h"

namespace thread_a {

// What phase 1 hands each stage of the target search, besides the board, boxes and goal
// masks of stage_tables.h: the plan's targets and the cells a push may not end on.
enum : int32_t { TARGETS_NONE = 0, TARGETS_PLAN = 1, TARGET_FALLBACK = 2 };
extern int32_t target_mode;
extern int32_t target_player;  // zone of the root; later of the state handed to evaluation
extern int32_t target_count;
extern int32_t target_cells[MAX_BOXES];
extern int32_t target_sides[MAX_BOXES];  // sides a box may arrive from
extern int32_t target_allowed[MAX_BOXES][MATCH_COLUMNS];  // [target][box]
extern int32_t plan_cell_map[MAX_CELLS];     // 1 on the plan's goals in plan mode
extern int32_t goal_entry_class[MAX_CELLS];  // non-zero: a macro push may not end here
extern int32_t target_dead_map[MAX_CELLS];   // 2: a macro push may pass but not end here

// Stepping back: the positions that arrivals of this stage led to before and that proved
// dead ends, by key. An accepted arrival into one of them is passed over like a rejected
// one, so a stage done again commits its next arrival to a new position.
constexpr int32_t PASSED_ARRIVALS = 64;
extern uint64_t passed_arrivals[PASSED_ARRIVALS];
extern int32_t passed_arrival_count;
// The key of the arrival position the stage committed.
extern uint64_t committed_arrival;
// The key of target_box_cells (in any order) with the player's zone.
uint64_t arrival_key(int32_t player_zone);

// Evaluations of arrivals in this stage, in plan mode and in the other modes (each within
// the configuration's budget, forward_config.h).
extern int32_t eval_count;
extern int32_t eval_count_single;

}  // namespace thread_a
