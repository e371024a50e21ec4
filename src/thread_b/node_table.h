#pragma once
#include <cstddef>
#include <cstdint>

#include "base/growing_store.h"
#include "base/working_areas.h"
#include "thread_b/corral_test.h"

namespace thread_b {

// Thread B's states: box cells plus the player's zone, in one growing store inside
// reverse_arena, with the states still to expand chained into bucket queues.
constexpr int32_t NODE_LIMIT = 19700000;
// Room for the roots, which a search stores without asking.
constexpr int32_t ROOT_ROOM = 1 << 16;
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

using node_store = growing_store<state_node, &state_node::zone>;

// Thread B's working area: the corral test's table at its start, then the node store to its
// end; at full size the store holds NODE_LIMIT nodes.
constexpr size_t NODE_TABLE_OFFSET = store_detail::round_to_page(sizeof(corral_entry) * CORRAL_TABLE_SLOTS);
static_assert(store_detail::round_to_page(NODE_TABLE_OFFSET + node_store::bytes_for(NODE_LIMIT + ROOT_ROOM)) == REVERSE_ARENA_BYTES,
              "the reverse area's full size");
// The least area that searches at all: the corral table and a store of some nodes.
constexpr size_t REVERSE_ARENA_LEAST_BYTES = NODE_TABLE_OFFSET + node_store::bytes_for(4 * ROOT_ROOM);

extern node_store node_table;  // at NODE_TABLE_OFFSET
extern int32_t node_count;
// The nodes a search may store: NODE_LIMIT, or fewer when the area is smaller (with room
// for the roots a search stores without asking).
extern int32_t node_limit;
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
// corral_table lie in reverse_arena from here on.
void reset_tables();
// Hands back the pages of reverse_arena the tables wrote (skipped when already clean).
void clear_reverse_arena();

void append(const bucket_queue& queue, int32_t bucket, state_node* node);
state_node* pop(const bucket_queue& queue);

}  // namespace thread_b
