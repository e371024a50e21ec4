#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_a/common/box_move_node.h"
#include "thread_a/common/search_result.h"
#include "thread_a/forward_area.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

// The last bidirectional search's store: one table of box_move_node for both sides, the
// forward side pushing from the start and from the end of every committed stage, the
// backward side pulling from the goals. The node's mark holds its side tag (SIDE_START,
// a step-log position 1 ... SIDE_LAST_ROOT_TAG, SIDE_FORWARD, SIDE_BACKWARD). Forward
// nodes number their boxes as box_start_cells, backward nodes as goal_cells. The queue
// counts and per-cell counts of waiting boxes are the side search's (side_store.h): the
// two never run at the same time.
// Every priority 64 boxes of 14 points can reach.
constexpr int32_t PHASE2_BUCKETS = 897;

// The store, laid over its place in forward_arena by phase_two_reset().
extern phase_two_store_t phase_two_store;

// Nodes phase 2 may store; PHASE2_NODE_LIMIT in the product (fewer when the area is
// smaller), lowered only by the developer tools that compare runs at fixed limits.
extern int32_t phase_two_node_limit;

extern box_move_node* bidi_current;  // node being expanded; null while roots are placed
extern box_move_node* bidi_probe;    // slot probed or filled last; after a meeting, the other side's node
extern box_move_node* fwd_bucket_head[PHASE2_BUCKETS];
extern box_move_node* fwd_bucket_tail[PHASE2_BUCKETS];
extern box_move_node* bwd_bucket_head[PHASE2_BUCKETS];
extern box_move_node* bwd_bucket_tail[PHASE2_BUCKETS];
// The cells with goal_mask set and dead_map below 2, in index order.
extern int32_t rank_cells[MAX_CELLS];
extern int32_t goal_distance_rank[MAX_CELLS];  // 0 ... 7, far from the goals in total is high
extern int32_t rank_level8[MAX_CELLS];         // 0 ... 7, from the other side's cell counts
extern int32_t rank_level15[MAX_CELLS];        // 0 ... 14, likewise

// What phase 2 did, for the developer tools: nodes stored and steps taken by each side, and the tag of the
// forward root its solution started from (-1 none).
extern int32_t phase_two_fwd_stored;
extern int32_t phase_two_bwd_stored;
extern int32_t phase_two_meeting_root;
extern int32_t phase_two_fwd_steps;
extern int32_t phase_two_bwd_steps;

// Empties the table (pages handed back unless known zero), the queues and the counts.
void phase_two_reset();
// Stores bidi_box_cells (standing on bidi_board as 2) with the player's zone and tag as a
// child of bidi_current: stored (also a duplicate), found (the sides met) or node_limit.
insert_result bidi_insert(int32_t moved_box, int32_t zone, int32_t tag);

}  // namespace thread_a
