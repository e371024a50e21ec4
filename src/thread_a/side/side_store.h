#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_a/common/search_result.h"
#include "thread_a/forward_area.h"
#include "thread_a/side/side_node.h"

namespace thread_a {

// The side search's store: one table for both sides of a bidirectional search over whole
// box moves, forward from the start and every committed stage, backward from the goals.
constexpr int32_t SIDE_BUCKETS = SIDE_BOXES + 1;

// The store, laid over its place in forward_arena by side_store_place().
extern side_store_t side_store;
// Empties the store over its place in forward_arena as the area is now; the place must
// read as zero.
void side_store_place();

extern int32_t bidi_node_count;
extern int32_t bidi_meet_box;
extern side_node* side_current;
extern side_node* side_last_slot;
extern side_node* side_fwd_head[SIDE_BUCKETS];
extern side_node* side_fwd_tail[SIDE_BUCKETS];
extern side_node* side_bwd_head[SIDE_BUCKETS];
extern side_node* side_bwd_tail[SIDE_BUCKETS];
extern int32_t fwd_top_bucket;
extern int32_t bwd_top_bucket;
extern int32_t fwd_queued;
extern int32_t bwd_queued;
extern int32_t fwd_cell_count[MAX_CELLS];
extern int32_t bwd_cell_count[MAX_CELLS];
extern int32_t side_threshold;
extern double fwd_threshold_factor;
extern double bwd_threshold_factor;
extern uint64_t pull_cell_mask[MAX_CELLS];
extern int32_t bidi_dead_map[MAX_CELLS];
extern int32_t rank_cell_count;
extern int32_t side_fwd_boxes[MAX_BOXES];
extern int32_t side_synced_steps;
// Nodes the side search may store; SIDE_NODE_LIMIT in the product (fewer when the area is
// smaller), lowered only by the developer tools that compare runs at fixed limits.
extern int32_t side_node_limit;
// True once phase 1 has offered the side search its set-up, done or refused.
extern bool side_setup_offered;

// What the side search did, for the developer tools: nodes stored by each side, turns
// taken, and how the sides met (0 not, 1 a forward root during an update, 2 a backward
// expansion, 3 a forward expansion) with the step-log position of the forward root.
extern int32_t side_fwd_stored;
extern int32_t side_bwd_stored;
extern int32_t side_turns_taken;
extern int32_t side_meeting;
extern int32_t side_meeting_root;

// The current problem's analysis copied for a bidirectional search: its masks, dead map,
// board with the boxes, the corral test's walls, and the boxes.
void copy_analysis_for_bidi();

// Stores bidi_box_cells (standing on bidi_board) with the player's zone and side tag:
// stored (also a duplicate), found (the two sides met) or node_limit.
insert_result side_insert(int32_t moved_box, int32_t player, int32_t tag);

}  // namespace thread_a
