/*
 * Holds the side search's shared state and stores its positions. copy_analysis_for_bidi loads the
 * current problem, side_store_place lays the table over the arena, and side_insert looks a
 * position up and, if it is new, records it, ranks it and queues it on its own side. Callers set
 * bidi_box_cells and side_current before inserting, since the node takes its boxes and its parent
 * from them.
 */
#include "thread_a/side/side_store.h"

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "board/region_fills.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/bidi_table.h"
#include "thread_a/common/step_log.h"
#include "thread_a/side/side_search_state.h"

namespace thread_a {

int32_t bidi_node_count;
int32_t bidi_meet_box;
side_node* side_current;
side_node* side_last_slot;
side_node* side_fwd_head[SIDE_BUCKETS];
side_node* side_fwd_tail[SIDE_BUCKETS];
side_node* side_bwd_head[SIDE_BUCKETS];
side_node* side_bwd_tail[SIDE_BUCKETS];
int32_t fwd_top_bucket;
int32_t bwd_top_bucket;
int32_t fwd_queued;
int32_t bwd_queued;
// Per cell, how many stored nodes of that side have a box there; the opposite side reads these
// counts to rank its own nodes.
int32_t fwd_cell_count[MAX_CELLS];
int32_t bwd_cell_count[MAX_CELLS];
int32_t side_threshold;
double fwd_threshold_factor;
double bwd_threshold_factor;
uint64_t pull_cell_mask[MAX_CELLS];
int32_t bidi_dead_map[MAX_CELLS];
int32_t rank_cell_count;
// Boxes after the last replayed step, in the order of the box indices, so the next update can go
// on from there.
int32_t side_fwd_boxes[MAX_BOXES];
int32_t side_synced_steps;
int32_t side_node_limit = SIDE_NODE_LIMIT;
side_store_t side_store;
bool side_setup_offered;
int32_t side_fwd_stored;
int32_t side_bwd_stored;
int32_t side_turns_taken;
int32_t side_meeting;
int32_t side_meeting_root;

void copy_analysis_for_bidi() {
  for (int32_t c = 0; c < cell_count; ++c) {
    pull_cell_mask[c] = start_cell_mask[c];
    push_cell_mask[c] = goal_mask[c];
    bidi_dead_map[c] = dead_map[c];
    bidi_board[c] = phase_board[c];
    // Only walls are carried over; cells with boxes become floor here.
    bd_corral_board[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  }
  bidi_box_count = box_count;
  for (int32_t i = 0; i < box_count; ++i) bidi_box_cells[i] = box_start_cells[i];
}

void side_store_place() {
  const table_place place = place_of(forward_table::side);
  side_store.place(forward_arena != nullptr ? forward_arena + place.offset : nullptr, place.bytes,
                   SIDE_NODE_LIMIT);
}

insert_result side_insert(int32_t moved_box, int32_t player, int32_t tag) {
  const int32_t n = bidi_box_count;
  insert_result answer = insert_result::stored;
  side_node* const slot =
      bidi_find<side_node, &side_node::player, &side_node::side, SIDE_START, SIDE_BACKWARD>(
          side_store, player, tag, moved_box, side_current, side_last_slot, bidi_meet_box, &answer);
  if (slot == nullptr) return answer;
  // Tested after the lookup, so a duplicate or a meeting still gets its own answer when the table
  // is full.
  if (bidi_node_count >= side_node_limit || bidi_node_count >= side_store.capacity())
    return insert_result::node_limit;
  ++bidi_node_count;
  mark_written(forward_table::side);
  side_node& node = *slot;
  side_last_slot = &node;
  node.player = static_cast<int16_t>(player);
  node.moved_box = static_cast<int8_t>(moved_box);
  node.side = static_cast<uint8_t>(tag);
  node.parent = side_current;
  for (int32_t i = 0; i < n; ++i) node.box_cell[i] = static_cast<int16_t>(bidi_box_cells[i]);
  const bool backward = tag == SIDE_BACKWARD;
  ++(backward ? side_bwd_stored : side_fwd_stored);
  int32_t* own = backward ? bwd_cell_count : fwd_cell_count;
  const int32_t* other = backward ? fwd_cell_count : bwd_cell_count;
  int32_t priority = 0;
  // Priority counts the boxes on cells the other side has used at least side_threshold times: with
  // threshold 2 and counts 3, 0 and 2 it is 2. It runs from 0 to n, which is why SIDE_BUCKETS is
  // one more than SIDE_BOXES.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = bidi_box_cells[i];
    ++own[c];
    if (other[c] >= side_threshold) ++priority;
  }
  if (backward) {
    bucket_append(side_bwd_head, side_bwd_tail, bwd_top_bucket, priority, &node);
    ++bwd_queued;
  } else {
    bucket_append(side_fwd_head, side_fwd_tail, fwd_top_bucket, priority, &node);
    ++fwd_queued;
  }
  return insert_result::stored;
}

}  // namespace thread_a
