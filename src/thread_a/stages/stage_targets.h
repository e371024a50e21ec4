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

// Accepted arrivals the stage still passes over (taken as rejected): a stage done again
// after stepping back commits the arrival after the ones it committed before.
extern int32_t arrivals_to_pass;

// Evaluations of arrivals in this stage, in plan mode and in the other modes.
extern int32_t eval_count;
extern int32_t eval_count_single;
constexpr int32_t EVAL_BUDGET_PLAN = 900000;
constexpr int32_t EVAL_BUDGET_SINGLE = 50;

}  // namespace thread_a
