#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_b/node_table.h"
#include "thread_b/search_result.h"

namespace thread_b {

constexpr int32_t FORWARD_PHASE_NODES = 1970000;
constexpr int32_t VISIT_BASE = 90000;
constexpr int32_t STEP_LIMIT = 200;

extern int32_t visit_weight[MAX_CELLS];
extern double weight_scale;

// Step list: box on step_box_from[i] carried to step_box_to[i], player then in the region
// whose smallest cell is step_player[i]. Read by the driver once thread B has ended.
extern int16_t step_box_from[STEP_LIMIT];
extern int16_t step_box_to[STEP_LIMIT];
extern int16_t step_player[STEP_LIMIT];
extern int32_t step_count;
extern int32_t running_board[MAX_CELLS];
extern int32_t last_zone;

search_result general_search();
// One start-side or goal-side state expanded: go_on, queue_empty, node_limit, or reached
// (the sides met; the start side has written the whole step list, the goal side its
// start-side part and meet_node).
step_result expand_start_state();
step_result expand_goal_state();
int32_t zone_term(int32_t zone);
int32_t goal_side_bucket(int32_t zone);

// Appends one step (kept only while fewer than STEP_LIMIT are stored) and advances
// running_board and last_zone.
void append_step(int32_t from, int32_t to, int32_t player_zone);
// Appends the step that leads to node q, found by comparing q's boxes with running_board;
// fallback is the cell used when q has the same boxes as running_board.
void append_node_step(const state_node* q, int32_t fallback);
// Appends the step of every node on the parent path from its root down to q, in playing
// order; the root's own step only when with_root is set.
void append_path_steps(const state_node* q, bool with_root);
void write_start_chain(const state_node* q);
void write_goal_chain();

}  // namespace thread_b
