/*
 * Keeps the node table and the two priority queues that a search from both ends shares. A reset
 * must come first, since it lays the table over its place in the arena and empties queues and
 * counts. Each insert then looks the working box cells up in the one table, fills the slot it
 * gets, adds the boxes to its side's cell counts and appends the node to a bucket of that side's
 * queue.
 */
#include "thread_a/phase_two/phase_two_store.h"

#include "base/bucket_queue.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/bidi_table.h"

namespace thread_a {

int32_t phase_two_node_limit = PHASE2_NODE_LIMIT;
phase_two_store_t phase_two_store;
box_move_node* bidi_current;
box_move_node* bidi_probe;
box_move_node* fwd_bucket_head[PHASE2_BUCKETS];
box_move_node* fwd_bucket_tail[PHASE2_BUCKETS];
box_move_node* bwd_bucket_head[PHASE2_BUCKETS];
box_move_node* bwd_bucket_tail[PHASE2_BUCKETS];
int32_t rank_cells[MAX_CELLS];
int32_t goal_distance_rank[MAX_CELLS];
int32_t rank_level8[MAX_CELLS];
int32_t rank_level15[MAX_CELLS];
int32_t phase_two_fwd_stored;
int32_t phase_two_bwd_stored;
int32_t phase_two_meeting_root = -1;
int32_t phase_two_fwd_steps;
int32_t phase_two_bwd_steps;

void phase_two_reset() {
  clear_table(forward_table::phase_two);
  const table_place place = place_of(forward_table::phase_two);
  phase_two_store.place(forward_arena != nullptr ? forward_arena + place.offset : nullptr, place.bytes,
                        PHASE2_NODE_LIMIT);
  bidi_node_count = 0;
  bidi_current = bidi_probe = nullptr;
  bucket_clear(fwd_bucket_head, fwd_bucket_tail, PHASE2_BUCKETS);
  bucket_clear(bwd_bucket_head, bwd_bucket_tail, PHASE2_BUCKETS);
  fwd_top_bucket = bwd_top_bucket = 0;
  fwd_queued = bwd_queued = 0;
  for (int32_t c = 0; c < MAX_CELLS; ++c) {
    fwd_cell_count[c] = bwd_cell_count[c] = 0;
    // With the levels at zero a forward node is ranked by goal distance alone, as gb is 0 and
    // never above ga.
    rank_level8[c] = rank_level15[c] = 0;
  }
  phase_two_fwd_stored = phase_two_bwd_stored = 0;
  phase_two_meeting_root = -1;
  phase_two_fwd_steps = phase_two_bwd_steps = 0;
}

insert_result bidi_insert(int32_t moved_box, int32_t zone, int32_t tag) {
  insert_result answer = insert_result::stored;
  box_move_node* const slot =
      bidi_find<box_move_node, &box_move_node::player_zone, &box_move_node::mark, SIDE_START,
                SIDE_BACKWARD>(phase_two_store, zone, tag, moved_box, bidi_current, bidi_probe,
                               bidi_meet_box, &answer);
  // No slot means the lookup settled the answer: a duplicate reads as stored, a meeting as found.
  if (slot == nullptr) return answer;
  // Tested after the lookup, so duplicates and meetings are still recognised when the table is
  // full.
  if (bidi_node_count >= phase_two_node_limit || bidi_node_count >= phase_two_store.capacity())
    return insert_result::node_limit;
  ++bidi_node_count;
  mark_written(forward_table::phase_two);
  const int32_t n = bidi_box_count;
  box_move_node& node = *slot;
  bidi_probe = &node;
  node.parent = bidi_current;
  node.player_zone = static_cast<int16_t>(zone);
  node.moved_box = static_cast<int8_t>(moved_box);
  node.mark = static_cast<uint8_t>(tag);
  node.next = nullptr;
  for (int32_t i = 0; i < n; ++i) node.box_cell[i] = static_cast<int16_t>(bidi_box_cells[i]);
  int32_t p = 0;
  if (tag == SIDE_BACKWARD) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t c = bidi_box_cells[i];
      ++bwd_cell_count[c];
      p += goal_distance_rank[c] + rank_level8[c];
    }
  } else {
    int32_t ga = 0, gb = 0, gc = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t c = bidi_box_cells[i];
      ++fwd_cell_count[c];
      ga += goal_distance_rank[c];
      gb += rank_level8[c];
      gc += rank_level15[c];
    }
    // Once the level-8 sum outweighs the distance sum, the finer level alone decides: ga 5 and gb
    // 4 give 9, but ga 5, gb 7 and gc 13 give 13, not 12.
    p = gb <= ga ? ga + gb : gc;
  }
  // 64 boxes at 14 points give 896, exactly the last bucket.
  const int32_t bucket = p < 0 ? 0 : (p >= PHASE2_BUCKETS ? PHASE2_BUCKETS - 1 : p);
  if (tag == SIDE_BACKWARD) {
    bucket_append(bwd_bucket_head, bwd_bucket_tail, bwd_top_bucket, bucket, &node);
    ++bwd_queued;
    ++phase_two_bwd_stored;
  } else {
    bucket_append(fwd_bucket_head, fwd_bucket_tail, fwd_top_bucket, bucket, &node);
    ++fwd_queued;
    ++phase_two_fwd_stored;
  }
  return insert_result::stored;
}

}  // namespace thread_a
