#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_b/node_table.h"
#include "thread_b/search_result.h"

namespace thread_b {

// Goals in one room: pull the boxes out of the room to drop cells (reverse stage), then push
// them back in guided by that path, one target placement after another (guided stage).
constexpr int32_t ROOM_CHAIN_SLOTS = 100;
constexpr int32_t TARGET_REACHED = 59;

struct chain_entry {
  int16_t cells[STATE_BOXES];
  int16_t zone;
  int8_t present;
};

// Reverse stage.
extern int32_t stuck_start[MAX_CELLS];
extern int32_t drop_cells[MAX_CELLS];
extern int32_t room_dist[MAX_CELLS];
extern double room_scale;
// The reverse stage's path, fewest boxes first; the last record is the goal configuration.
extern chain_entry room_chain[ROOM_CHAIN_SLOTS];
extern int32_t chain_len;

// Guided stage.
extern int32_t chain_pos;
extern int32_t guide_state;  // 0 before the first target, 1 more targets follow, 2 last set
extern int32_t target_zone;
extern int32_t room_target[MAX_CELLS];  // 1 where a box is already in place
extern int32_t entry_list[STATE_BOXES];
extern int32_t entry_count;
// CELL_WALL on walls; else 1 goal, 2 goal-zone floor, 3 entry, 0 any other cell.
extern int32_t room_map[MAX_CELLS];

// solved, no_solution or gave_up.
search_result goal_room_search();

// Setup and reverse stage: solved with room_chain filled (meet_node and the stage's nodes
// still in node_table), else no_solution or gave_up.
search_result run_reverse_stage();

void find_drop_cells();
void build_room_distances();
// go_on, node_limit, or reached: the stage's end, meet_node set.
step_result room_expand_reverse(state_node* node);
int32_t release_boxes(int32_t zone, int32_t present);
int32_t room_bucket(int32_t zone);

// Guided stage, entered from goal_room_search once room_chain is filled.
search_result run_guided_stage();
void next_room_target();
// Whether every candidate could be pulled out, and so be given its place in the order.
bool order_entries(const chain_entry& record);
void build_room_map();
int32_t guided_bucket(int32_t zone);
void sort_boxes_by_distance(int32_t cell);
// go_on, queue_empty, node_limit, or reached: the target, meet_node set.
step_result room_expand_forward();
void write_path_steps(const state_node* node);
// Turns the records from chain_pos on into steps directly, once a target with every box
// present has been reached; solved.
search_result write_room_tail();

}  // namespace thread_b
