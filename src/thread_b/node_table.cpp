#include "thread_b/node_table.h"

#include "base/working_areas.h"
#include "thread_b/corral_test.h"
#include "thread_b/hash_mix.h"
#include "thread_b/reverse_copies.h"

namespace thread_b {

node_store node_table;
int32_t node_count;
int32_t node_limit = NODE_LIMIT;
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
template <class Cell>
uint32_t state_key(const Cell* cells, int32_t zone, bool skip_zero) {
  const uint32_t z = static_cast<uint32_t>(zone);
  uint32_t x = z ^ HASH_MIX;
  uint32_t p = z * HASH_MIX;
  uint32_t s = z + HASH_MIX;
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    const uint32_t b = static_cast<uint32_t>(cells[i]);
    x ^= b;
    if (!skip_zero || b != 0) p *= b;
    s += b;
  }
  return x + p + s;
}

uint32_t general_key(const state_node& node) { return state_key(node.cells, node.zone, false); }
uint32_t room_key(const state_node& node) { return state_key(node.cells, node.zone, true); }

// The corral table and the node store, laid out over the area as it is now.
void place_tables() {
  corral_table = reinterpret_cast<corral_entry*>(reverse_arena);
  const size_t bytes = reverse_arena_bytes > NODE_TABLE_OFFSET ? reverse_arena_bytes - NODE_TABLE_OFFSET : 0;
  node_table.place(reverse_arena != nullptr ? reverse_arena + NODE_TABLE_OFFSET : nullptr, bytes,
                   NODE_LIMIT + ROOT_ROOM);
  const int64_t room = node_table.capacity() - ROOT_ROOM;
  node_limit = room < NODE_LIMIT ? static_cast<int32_t>(room > 0 ? room : 0) : NODE_LIMIT;
}

}  // namespace

state_node* find_node(int32_t zone) {
  const int32_t n = reverse_box_count;
  return node_table.find(
      state_key(box_list, zone, false),
      [&](const state_node& node) {
        if (node.zone != zone) return false;
        // Same box count on both sides, so "every stored cell holds a box" is set equality.
        int32_t i = 0;
        while (i < n && work_board[node.cells[i]] == CELL_BOX) ++i;
        return i == n;
      },
      general_key);
}

state_node* find_room_node(int32_t zone, int32_t present) {
  const int32_t n = reverse_box_count;
  return node_table.find(
      state_key(box_list, zone, true),
      [&](const state_node& node) {
        if (node.zone != zone || node.kind != present) return false;
        int32_t i = 0;
        while (i < n && (node.cells[i] == 0 || work_board[node.cells[i]] == CELL_BOX)) ++i;
        return i == n;
      },
      room_key);
}

void reset_tables() {
  // Handing the pages back zeroes every field, a superset of emptying zone, next and the
  // corral entries, and touches only what the last search wrote.
  clear_reverse_arena();
  place_tables();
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
    // Only the pages written cost anything to hand back.
    clear_area(reverse_arena, reverse_arena_bytes);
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
