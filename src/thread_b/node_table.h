#pragma once
#include <cstddef>
#include <cstdint>

#include "base/working_areas.h"
#include "thread_b/corral_test.h"

namespace thread_b {

// Thread B's states: box cells plus the player's zone, in one open-addressed table inside
// reverse_arena, with the states still to expand chained into bucket queues.
constexpr int32_t NODE_TABLE_SLOTS = 23574751;  // prime
constexpr int32_t NODE_LIMIT = 19700000;
constexpr int32_t NODE_PROBE_STEP = 491;
constexpr int32_t QUEUE_BUCKETS = 59;
constexpr int32_t STATE_BOXES = 26;

struct state_node {
  int16_t cells[STATE_BOXES];
  int16_t zone;  // 0 = empty slot
  int8_t moved;
  int8_t kind;
  state_node* parent;
  state_node* next;
};
static_assert(sizeof(state_node) == 72, "state_node layout");

// Thread B's working area: the corral test's table at its start, then the node table to its
// end.
constexpr size_t NODE_TABLE_OFFSET = sizeof(corral_entry) * CORRAL_TABLE_SLOTS;
static_assert(NODE_TABLE_OFFSET % alignof(state_node) == 0, "the node table's alignment");
static_assert(NODE_TABLE_OFFSET + sizeof(state_node) * NODE_TABLE_SLOTS == REVERSE_ARENA_BYTES,
              "the reverse area's size");

extern state_node* node_table;  // at NODE_TABLE_OFFSET
extern int32_t node_count;
extern state_node* meet_node;

// A bucket queue: heads/tails per bucket and the highest bucket that may be non-empty.
struct bucket_queue {
  state_node** heads;
  state_node** tails;
  int32_t* top;
};

extern state_node* fwd_heads[QUEUE_BUCKETS];
extern state_node* fwd_tails[QUEUE_BUCKETS];
extern state_node* rev_heads[QUEUE_BUCKETS];
extern state_node* rev_tails[QUEUE_BUCKETS];
extern int32_t fwd_top;
extern int32_t rev_top;
extern int32_t room_top;

extern const bucket_queue start_side_queue;  // fwd_heads / fwd_tails / fwd_top
extern const bucket_queue goal_side_queue;   // rev_heads / rev_tails / rev_top
extern const bucket_queue goal_room_queue;   // fwd_heads / fwd_tails / room_top

// The candidate is box_list (reverse_box_count cells) as shown on work_board, plus zone.
state_node* find_node(int32_t zone);
state_node* find_room_node(int32_t zone, int32_t present);

// True while node_table and corral_table are known to be all zero (fresh pages or just
// handed back); a reset or clear of a clean table touches nothing.
extern bool reverse_tables_clean;

// Empties node_table, the goal-room queue and corral_table for a new search; node_table and
// corral_table point into reverse_arena from here on.
void reset_tables();
// Zeroes all of reverse_arena by handing its pages back (skipped when already clean).
void clear_reverse_arena();

void append(const bucket_queue& queue, int32_t bucket, state_node* node);
state_node* pop(const bucket_queue& queue);

}  // namespace thread_b
