/*
 * Stores target-search positions in an open-addressed table whose nodes are also linked into the
 * breadth-first queue. A player_zone of 0 marks a free slot. Parent links lead from a node back to
 * the root, and target_probe names the node last matched or stored, where the commit starts its
 * walk.
 */
#include "thread_a/stages/target_store.h"

#include "base/box_set_key.h"
#include "thread_a/stages/stage_tables.h"

namespace thread_a {

int32_t target_node_count;
box_move_node* target_queue_head;
box_move_node* target_queue_tail;
box_move_node* target_current;
box_move_node* target_probe;
int32_t target_match[MAX_BOXES * MATCH_COLUMNS];
int32_t target_match_saved[MAX_BOXES * MATCH_COLUMNS];


namespace {

// Compares box sets, not box order: both sides have target_box_count boxes on distinct cells, so
// finding a box on each stored cell proves equality.
bool same_state(const box_move_node& s, int32_t zone) {
  if (s.player_zone != zone) return false;
  for (int32_t i = 0; i < target_box_count; ++i)
    if (target_board[s.box_cell[i]] != CELL_BOX) return false;
  return true;
}


}  // namespace

void target_reset() {
  box_move_node* const table = target_table();
  if (!table_clean(forward_table::target)) {
    for (int32_t s = 0; s < TARGET_TABLE_SLOTS; ++s) {
      table[s].player_zone = 0;
      table[s].mark = 0;
    }
  }
  target_queue_head = target_queue_tail = nullptr;
  target_node_count = 0;
  target_current = nullptr;
}


// Column j takes bit n-1-j: with n = 3, mask 0b110 gives the row 1, 1, 0.
void spread_goal_mask(int32_t* matrix, int32_t k, uint64_t mask) {
  const int32_t n = target_box_count;
  int32_t* row = matrix + k * MATCH_COLUMNS;
  for (int32_t j = 0; j < n; ++j) row[j] = static_cast<int32_t>((mask >> (n - 1 - j)) & 1u);
}


insert_result target_insert(int32_t moved_box, int32_t player_zone) {
  const int32_t n = target_box_count;
  box_move_node* const table = target_table();
  uint32_t slot = box_set_key(target_box_cells, n, player_zone, TARGET_TABLE_SLOTS);
  while (table[slot].player_zone != 0) {
    target_probe = &table[slot];
    // A duplicate keeps its first parent and is not queued again.
    if (same_state(table[slot], player_zone)) return insert_result::stored;
    slot += TARGET_PROBE_STEP;
    if (slot >= static_cast<uint32_t>(TARGET_TABLE_SLOTS)) slot -= TARGET_TABLE_SLOTS;
  }
  // One slot always stays empty, so that every probe ends.
  if (target_node_count >= TARGET_TABLE_SLOTS - 1) return insert_result::table_full;
  box_move_node& node = table[slot];
  target_probe = &node;
  ++target_node_count;
  mark_written(forward_table::target);
  for (int32_t i = 0; i < n; ++i) node.box_cell[i] = static_cast<int16_t>(target_box_cells[i]);
  node.parent = target_current;
  node.player_zone = static_cast<int16_t>(player_zone);
  node.moved_box = static_cast<int8_t>(moved_box);
  node.next = nullptr;
  // The tail alone tells whether the queue is empty, so whoever removes the last node must null it
  // too.
  if (target_queue_tail != nullptr) {
    target_queue_tail->next = &node;
  } else {
    target_queue_head = &node;
  }
  target_queue_tail = &node;
  return insert_result::stored;
}


}  // namespace thread_a
