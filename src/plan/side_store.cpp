/*
 * Stores the positions of a search from both ends in one table and queues each new one by how well
 * its boxes match cells the other side has used. side_setup drives it: the first call copies the
 * analysis, empties the table and inserts the roots, and later calls turn newly logged steps into
 * forward roots. side_insert reads the position from bidi_box_cells and the parent from
 * side_current, so both must be set before the call. It answers 1 to go on, 8 when the sides met
 * and 9 when the table is full.
 */
#include "plan/side_store.h"

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "board/region_fills.h"
#include "plan/bidi_state.h"
#include "plan/bidi_table.h"
#include "plan/corral_instances.h"
#include "plan/side_assembly.h"
#include "plan/side_search_state.h"
#include "plan/step_log.h"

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
int32_t fwd_cell_count[MAX_CELLS];
int32_t bwd_cell_count[MAX_CELLS];
// The count the other side needs on a box's cell for that box to raise a node's priority; at 0
// every box does.
int32_t side_threshold;
double fwd_threshold_factor;
double bwd_threshold_factor;
uint64_t pull_cell_mask[MAX_CELLS];
int32_t bidi_dead_map[MAX_CELLS];
int32_t rank_cell_count;
int32_t side_fwd_boxes[MAX_BOXES];
int32_t side_synced_steps;
int32_t side_node_limit = SIDE_NODE_LIMIT;
bool side_setup_offered;
int32_t side_fwd_stored;
int32_t side_bwd_stored;
int32_t side_turns_taken;
int32_t side_meeting;
int32_t side_meeting_root;
bool side_table_clean;

namespace {

int32_t zone_mark[MAX_CELLS];

void empty_table() {
  // Either flag being set skips the clear, so side_insert has to drop both when it stores a node.
  if (!side_table_clean && !forward_arena_clean)
    clear_area(forward_pool_4, sizeof(side_node) * static_cast<size_t>(SIDE_TABLE_SLOTS));
  side_table_clean = true;
  bidi_node_count = 0;
  side_fwd_stored = side_bwd_stored = side_turns_taken = 0;
  side_meeting = side_meeting_root = 0;
  fwd_top_bucket = bwd_top_bucket = 0;
  bucket_clear(side_fwd_head, side_fwd_tail, SIDE_BUCKETS);
  bucket_clear(side_bwd_head, side_bwd_tail, SIDE_BUCKETS);
  for (int32_t c = 0; c < MAX_CELLS; ++c) fwd_cell_count[c] = bwd_cell_count[c] = 0;
  fwd_queued = bwd_queued = 0;
  side_threshold = 0;
  // The first forward root is tagged with this same count, so updates start with the next logged
  // step.
  side_synced_steps = step_log_count;
  side_current = nullptr;
}

int32_t first_setup() {
  const int32_t n = box_count;
  rank_cell_count = 0;
  int32_t open_cells = 0;
  copy_analysis_for_bidi();
  for (int32_t c = 0; c < cell_count; ++c) {
    if (goal_mask[c] != 0 && dead_map[c] != 2) {
      ++rank_cell_count;
      if (dead_map[c] == 0 || goal_map[c] == 0) ++open_cells;
    }
  }
  for (int32_t i = 0; i < n; ++i) side_fwd_boxes[i] = box_start_cells[i];
  // Avoids a division by zero. With 10 boxes and 50 ranked cells the factors are 1.0 forward and
  // 0.16 backward.
  const double ranked = rank_cell_count > 0 ? rank_cell_count : 1;
  fwd_threshold_factor = n * 5.0 / ranked;
  bwd_threshold_factor = n * 0.8 / ranked;
  side_corral_reset();
  // Has to precede the inserts: it clears side_current, so that the roots get no parent, and the
  // queues they go into.
  empty_table();

  side_insert(-1, player_start_zone, step_log_count);
  // One backward root per player zone of the goal configuration, however small.
  insert_goal_roots(zone_mark, [](int32_t c) { side_insert(-1, c, SIDE_BACKWARD); });

  side_search_state = SIDE_SEARCH_ACTIVE;
  side_search_turns = 1;
  // Boxes per thousand open cells, rounded: 12 boxes on 40 open cells give 300 and four turns, on
  // 41 they give 293 and two.
  const int32_t v =
      open_cells > 0 ? static_cast<int32_t>(n * 1000.0 / open_cells + 0.5) : 1000;
  if (v >= 300 || n <= 8) {
    side_search_turns = 4;
  } else if (n <= 12) {
    side_search_turns = 2;
  }
  return 1;
}

// The stages committed since the last update become forward roots.
int32_t update_from_step_log() {
  const int32_t n = bidi_box_count;
  for (int32_t i = 0; i < n; ++i) {
    bidi_box_cells[i] = side_fwd_boxes[i];
    bidi_board[bidi_box_cells[i]] = CELL_BOX;
  }
  side_current = nullptr;
  const int32_t logged = step_log_count < STEP_LOG_SLOTS ? step_log_count : STEP_LOG_SLOTS;
  int32_t r = 1;
  for (int32_t k = side_synced_steps; k < logged && r == 1; ++k) {
    bidi_move_box(step_log_from[k], step_log_to[k]);
    // A position past the last tag a root can carry is followed but not made a root.
    if (k + 1 > SIDE_LAST_ROOT_TAG) continue;
    const int32_t zone = zone_fill_cleared(bidi_board, zone_mark, step_log_player[k]);
    // Tag k + 1 is the number of logged steps assemble_solution replays before this root: the step
    // at index 4 makes a root with tag 5, replayed as steps 0 to 4.
    r = side_insert(-1, zone, k + 1);
  }
  for (int32_t i = 0; i < n; ++i) {
    side_fwd_boxes[i] = bidi_box_cells[i];
    bidi_board[bidi_box_cells[i]] = CELL_FLOOR;
  }
  side_synced_steps = step_log_count;
  // side_current is still null, so assemble_solution walks from side_last_slot up the backward
  // parents.
  if (r == 8) {
    assemble_solution();
    side_search_state = SIDE_SEARCH_SOLVED;
    return 8;
  }
  if (r == 9) {
    side_search_state = SIDE_SEARCH_FULL;
    return 0;
  }
  return 1;
}

}  // namespace

void copy_analysis_for_bidi() {
  for (int32_t c = 0; c < cell_count; ++c) {
    pull_cell_mask[c] = start_cell_mask[c];
    push_cell_mask[c] = goal_mask[c];
    bidi_dead_map[c] = dead_map[c];
    bidi_board[c] = phase_board[c];
    bd_corral_board[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  }
  bidi_box_count = box_count;
  for (int32_t i = 0; i < box_count; ++i) bidi_box_cells[i] = box_start_cells[i];
}

int32_t side_insert(int32_t moved_box, int32_t player, int32_t tag) {
  const int32_t n = bidi_box_count;
  int32_t answer = 1;
  side_node* const slot =
      bidi_find<side_node, &side_node::player, &side_node::side, SIDE_START, SIDE_BACKWARD>(
          side_table(), SIDE_TABLE_SLOTS, player, tag, moved_box, side_current,
          side_last_slot, bidi_meet_box, &answer);
  // Without a slot nothing is stored and the caller gets the answer bidi_find left. The limit is
  // tested afterwards, so such answers come through even at the limit.
  if (slot == nullptr) return answer;
  if (bidi_node_count >= side_node_limit) return 9;
  ++bidi_node_count;
  side_table_clean = false;
  // The phase-2 corral table runs over the table's tail.
  bd_corral_clean = false;
  forward_arena_clean = false;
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
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = bidi_box_cells[i];
    ++own[c];
    // With a threshold of 2 and other-side counts of 0, 2 and 5 under three boxes, the priority is
    // 2.
    if (other[c] >= side_threshold) ++priority;
  }
  if (backward) {
    bucket_append(side_bwd_head, side_bwd_tail, bwd_top_bucket, priority, &node);
    ++bwd_queued;
  } else {
    bucket_append(side_fwd_head, side_fwd_tail, fwd_top_bucket, priority, &node);
    ++fwd_queued;
  }
  return 1;
}

int32_t side_setup() {
  if (side_search_state == SIDE_SEARCH_OFF) {
    // With more than SIDE_BOXES boxes the state stays off, and this flag keeps later calls from
    // trying again.
    if (side_setup_offered) return 1;
    side_setup_offered = true;
    return box_count <= SIDE_BOXES ? first_setup() : 1;
  }
  if (side_search_state == SIDE_SEARCH_ACTIVE) return update_from_step_log();
  return 1;
}
