#include "thread_b/node_table.h"
// STUB: to be replaced.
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
state_node* find_node(int32_t) { return nullptr; }
state_node* find_room_node(int32_t, int32_t) { return nullptr; }
bool reverse_tables_clean = true;
void reset_tables() {}
void clear_reverse_arena() {}
void append(const bucket_queue&, int32_t, state_node*) {}
state_node* pop(const bucket_queue&) { return nullptr; }
