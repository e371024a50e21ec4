#pragma once
#include <cstdint>

#include "base/working_areas.h"
#include "board/board_model.h"
#include "thread_a/common/search_result.h"

namespace thread_a {

// The side search's store: one table for both sides of a bidirectional search over whole
// box moves, forward from the start and every committed stage, backward from the goals.
// Problems of at most 20 boxes only, so a node is 64 bytes.
constexpr int32_t SIDE_BOXES = 20;
constexpr int32_t SIDE_TABLE_SLOTS = 24878263;  // prime
constexpr int32_t SIDE_NODE_LIMIT = 20897740;   // about 84 % of the slots
constexpr int32_t SIDE_BUCKETS = SIDE_BOXES + 1;

// The side tag of a node: every backward node, every forward node made by an expansion;
// any other value k is a forward root, the position after the first k logged steps.
enum : uint8_t { SIDE_START = 0, SIDE_LAST_ROOT_TAG = 253, SIDE_FORWARD = 254, SIDE_BACKWARD = 255 };

struct side_node {
  int16_t box_cell[SIDE_BOXES];
  int16_t player;  // smallest cell of the player's zone; 0 marks an empty slot
  int8_t moved_box;  // -1 for a root
  uint8_t side;
  side_node* parent;
  side_node* next;
};
static_assert(sizeof(side_node) == 64, "side_node layout");

inline side_node* side_table() { return reinterpret_cast<side_node*>(forward_pool_4); }

extern int32_t bidi_node_count;
extern int32_t bidi_meet_box;
extern side_node* side_current;
extern side_node* side_last_slot;
extern side_node* side_fwd_head[SIDE_BUCKETS];
extern side_node* side_fwd_tail[SIDE_BUCKETS];
extern side_node* side_bwd_head[SIDE_BUCKETS];
extern side_node* side_bwd_tail[SIDE_BUCKETS];
extern int32_t fwd_top_bucket;
extern int32_t bwd_top_bucket;
extern int32_t fwd_queued;
extern int32_t bwd_queued;
extern int32_t fwd_cell_count[MAX_CELLS];
extern int32_t bwd_cell_count[MAX_CELLS];
extern int32_t side_threshold;
extern double fwd_threshold_factor;
extern double bwd_threshold_factor;
extern uint64_t pull_cell_mask[MAX_CELLS];
extern int32_t bidi_dead_map[MAX_CELLS];
extern int32_t rank_cell_count;
extern int32_t side_fwd_boxes[MAX_BOXES];
extern int32_t side_synced_steps;
// True once phase 1 has offered the side search its set-up, done or refused.
extern bool side_setup_offered;
extern bool side_table_clean;

// What the side search did, for the developer tools: nodes stored by each side, turns
// taken, and how the sides met (0 not, 1 a forward root during an update, 2 a backward
// expansion, 3 a forward expansion) with the step-log position of the forward root.
extern int32_t side_fwd_stored;
extern int32_t side_bwd_stored;
extern int32_t side_turns_taken;
extern int32_t side_meeting;
extern int32_t side_meeting_root;

// The current problem's analysis copied for a bidirectional search: its masks, dead map,
// board with the boxes, the corral test's walls, and the boxes.
void copy_analysis_for_bidi();

// Stores bidi_box_cells (standing on bidi_board) with the player's zone and side tag:
// stored (also a duplicate), found (the two sides met) or node_limit.
insert_result side_insert(int32_t moved_box, int32_t player, int32_t tag);

}  // namespace thread_a
