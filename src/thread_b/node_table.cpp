#include "thread_b/node_table.h"

#include "base/first_touch.h"
#include "base/working_areas.h"
#include "thread_b/corral_test.h"
#include "thread_b/hash_mix.h"
#include "thread_b/reverse_copies.h"

namespace thread_b {

state_node* node_table;
int32_t node_count;
state_node* meet_node;
state_node* fwd_heads[QUEUE_BUCKETS];
state_node* fwd_tails[QUEUE_BUCKETS];
state_node* rev_heads[QUEUE_BUCKETS];
state_node* rev_tails[QUEUE_BUCKETS];
int32_t fwd_top;
int32_t rev_top;
int32_t room_top;
const bucket_queue start_side_queue{fwd_heads, fwd_tails, &fwd_top};
const bucket_queue goal_side_queue{rev_heads, rev_tails, &rev_top};
const bucket_queue goal_room_queue{fwd_heads, fwd_tails, &room_top};

// The arena starts out as fresh, never-touched pages.
bool reverse_tables_clean = true;

namespace {

// Order-free key over the zone and the box cells: xor, product and sum, all wrapping.
// Taken-out boxes (0 entries) are left out of the product when skip_zero is set; for xor and
// sum a 0 entry changes nothing anyway.
uint32_t state_slot(int32_t zone, bool skip_zero) {
  const uint32_t z = static_cast<uint32_t>(zone);
  uint32_t x = z ^ HASH_MIX;
  uint32_t p = z * HASH_MIX;
  uint32_t s = z + HASH_MIX;
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    const uint32_t b = static_cast<uint32_t>(box_list[i]);
    x ^= b;
    if (!skip_zero || b != 0) p *= b;
    s += b;
  }
  return (x + p + s) % static_cast<uint32_t>(NODE_TABLE_SLOTS);
}

uint32_t next_slot(uint32_t slot) {
  slot += NODE_PROBE_STEP;
  if (slot >= static_cast<uint32_t>(NODE_TABLE_SLOTS)) slot -= NODE_TABLE_SLOTS;
  return slot;
}

int32_t zone_for_fill(state_node* node) { return read_by_write(node->zone); }

}  // namespace

state_node* find_node(int32_t zone) {
  const int32_t n = reverse_box_count;
  uint32_t slot = state_slot(zone, false);
  for (;;) {
    state_node* node = node_table + slot;
    const int32_t stored = zone_for_fill(node);
    if (stored == 0) return node;
    if (stored == zone) {
      // Same box count on both sides, so "every stored cell holds a box" is set equality.
      int32_t i = 0;
      while (i < n && work_board[node->cells[i]] == CELL_BOX) ++i;
      if (i == n) return node;
    }
    slot = next_slot(slot);
  }
}

state_node* find_room_node(int32_t zone, int32_t present) {
  const int32_t n = reverse_box_count;
  uint32_t slot = state_slot(zone, true);
  for (;;) {
    state_node* node = node_table + slot;
    if (node->zone == 0) return node;
    if (node->zone == zone && node->kind == present) {
      int32_t i = 0;
      while (i < n && (node->cells[i] == 0 || work_board[node->cells[i]] == CELL_BOX)) ++i;
      if (i == n) return node;
    }
    slot = next_slot(slot);
  }
}

void reset_tables() {
  node_table = reinterpret_cast<state_node*>(reverse_arena + NODE_TABLE_OFFSET);
  corral_table = reinterpret_cast<corral_entry*>(reverse_arena);
  // Handing the pages back zeroes every field, a superset of emptying zone, next and the
  // corral entries, without touching 1.7 GB.
  if (!reverse_tables_clean && reverse_arena != nullptr) {
    clear_area(reverse_arena, REVERSE_ARENA_BYTES);
  }
  reverse_tables_clean = false;  // the search about to run will write
  node_count = 0;
  meet_node = nullptr;
  for (int32_t b = 0; b < QUEUE_BUCKETS; ++b) {
    fwd_heads[b] = nullptr;
    fwd_tails[b] = nullptr;
  }
  room_top = 0;
  corral_serial = 0;
}

void clear_reverse_arena() {
  if (!reverse_tables_clean && reverse_arena != nullptr) {
    clear_area(reverse_arena, REVERSE_ARENA_BYTES);
  }
  reverse_tables_clean = true;
}

void append(const bucket_queue& queue, int32_t bucket, state_node* node) {
  node->next = nullptr;
  state_node* tail = queue.tails[bucket];
  if (tail != nullptr) {
    tail->next = node;
  } else {
    queue.heads[bucket] = node;
    if (bucket > *queue.top) *queue.top = bucket;
  }
  queue.tails[bucket] = node;
}

state_node* pop(const bucket_queue& queue) {
  int32_t i = *queue.top;
  while (i >= 0 && queue.heads[i] == nullptr) {
    --i;
    *queue.top = i;
  }
  if (i < 0) return nullptr;
  state_node* node = queue.heads[i];
  queue.heads[i] = node->next;
  if (node->next == nullptr) queue.tails[i] = nullptr;
  return node;
}

}  // namespace thread_b
