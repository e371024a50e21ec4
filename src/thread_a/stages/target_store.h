#pragma once
#include <cstdint>

#include "board/matching_test.h"
#include "thread_a/common/box_move_node.h"
#include "thread_a/common/search_result.h"
#include "thread_a/forward_area.h"

namespace thread_a {

// The target search's table: every position of whole box moves it has stored, chained in
// breadth-first order into its queue.
constexpr int32_t TARGET_PROBE_STEP = 491;

inline box_move_node* target_table() {
  return forward_table_at<box_move_node>(forward_table::target);
}

extern int32_t target_node_count;
extern box_move_node* target_queue_head;
extern box_move_node* target_queue_tail;
extern box_move_node* target_current;
extern box_move_node* target_probe;
extern int32_t target_match[MAX_BOXES * MATCH_COLUMNS];
extern int32_t target_match_saved[MAX_BOXES * MATCH_COLUMNS];

// Empties the table and the queue for a new pass.
void target_reset();

// Stores target_box_cells (standing on target_board) with the zone as a child of
// target_current unless already stored: stored (also a duplicate), or table_full when the
// table has no room left.
insert_result target_insert(int32_t moved_box, int32_t player_zone);
// Keeps in the queue, in their order, only the nodes for which keep(node) holds.
template <typename Keep>
void keep_queued_nodes(Keep keep) {
  box_move_node* head = nullptr;
  box_move_node* tail = nullptr;
  for (box_move_node* q = target_queue_head; q != nullptr;) {
    box_move_node* next = q->next;
    if (keep(q)) {
      q->next = nullptr;
      if (tail != nullptr) {
        tail->next = q;
      } else {
        head = q;
      }
      tail = q;
    }
    q = next;
  }
  target_queue_head = head;
  target_queue_tail = tail;
}

// Spreads the goal-reach mask of a cell into row k of a box-by-goal matrix.
void spread_goal_mask(int32_t* matrix, int32_t k, uint64_t mask);
}  // namespace thread_a
