#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "thread_a/common/search_result.h"
#include "thread_a/forward_area.h"
#include "thread_a/plan/core_node.h"
#include "thread_a/plan/core_state.h"

namespace thread_a {

// The core search's memory: one open-addressed table that stores every relaxed pull state,
// filters duplicates and backs the open list of 322 priority buckets.
constexpr int32_t CORE_BUCKETS = 322;         // every priority 64 boxes can reach, 5 x 64
constexpr int32_t CORE_NODE_LIMIT = 312490;   // about 84 % of the slots
constexpr int32_t CORE_PROBE_STEP = 491;


inline core_node* core_slots() { return forward_table_at<core_node>(forward_table::core); }

extern core_node* core_bucket_head[CORE_BUCKETS];
extern core_node* core_bucket_tail[CORE_BUCKETS];
extern int32_t core_top_bucket;
extern int32_t core_node_count;
extern core_node* core_current;
extern core_node* core_last_slot;

// Nodes one core search may store; CORE_NODE_LIMIT in the product, lowered only by the
// developer tools that compare runs at fixed limits.
extern int32_t core_node_limit;

// Empties the table (its pages handed back; nothing touched when it is still clean) and
// the buckets.
void core_reset();
// Stores the working state as a child of core_current unless it is stored already:
// stored (also a duplicate, or dropped), found (a goal state stored) or node_limit.
insert_result core_insert(int32_t moved_box, int32_t player_cell);
// Slot s holds the working state: same zone and counts, and every box of the slot that is
// free or pulled once stands on hard_map, every parked one on parked_map. Boxes pulled more
// than once and set-aside boxes take no part, so their cells and every mask relax away.
bool core_is_duplicate(const core_node& s, int32_t zone, int32_t free, int32_t parked);
// Oldest node of the highest non-empty bucket, made core_current; null when none is left.
core_node* core_pop();

}  // namespace thread_a
