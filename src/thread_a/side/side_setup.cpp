/*
 * Starts the side search for a problem and later keeps it in step with the committed stages, with
 * side_search_state choosing between the two. The first set-up fills an empty store with a forward
 * root and the backward goal roots. Later calls replay newly logged steps on a kept box list and
 * insert the positions reached as further forward roots. When such a root meets the backward side,
 * the solution is written at once.
 */
#include "thread_a/side/side_setup.h"

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "base/working_areas.h"
#include "board/region_fills.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/side/side_assembly.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

namespace {

int32_t zone_mark[MAX_CELLS];

void empty_table() {
  // Clearing comes first because side_store_place needs the place to read as zero: a slot counts
  // as empty while its player is 0.
  clear_table(forward_table::side);
  side_store_place();
  bidi_node_count = 0;
  side_fwd_stored = side_bwd_stored = side_turns_taken = 0;
  side_meeting = side_meeting_root = 0;
  fwd_top_bucket = bwd_top_bucket = 0;
  bucket_clear(side_fwd_head, side_fwd_tail, SIDE_BUCKETS);
  bucket_clear(side_bwd_head, side_bwd_tail, SIDE_BUCKETS);
  for (int32_t c = 0; c < MAX_CELLS; ++c) fwd_cell_count[c] = bwd_cell_count[c] = 0;
  fwd_queued = bwd_queued = 0;
  // At 0 every cell count passes the test in side_insert, so a node's priority is simply its
  // number of boxes.
  side_threshold = 0;
  side_synced_steps = step_log_count;
  side_current = nullptr;
}

search_result first_setup() {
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
  const double ranked = rank_cell_count > 0 ? rank_cell_count : 1;
  fwd_threshold_factor = n * 5.0 / ranked;
  bwd_threshold_factor = n * 0.8 / ranked;
  side_corral_reset();
  empty_table();

  side_insert(-1, player_start_zone, step_log_count);
  // One backward root per player zone of the goal configuration, however small.
  insert_goal_roots(zone_mark, [](int32_t c) { side_insert(-1, c, SIDE_BACKWARD); });

  side_search_state = SIDE_SEARCH_ACTIVE;
  side_search_turns = 1;
  // Boxes per 1000 open cells, rounded: 10 boxes on 40 cells give 250 and so 2 turns, 12 boxes on
  // 40 give 300 and so 4.
  const int32_t v =
      open_cells > 0 ? static_cast<int32_t>(n * 1000.0 / open_cells + 0.5) : 1000;
  if (v >= 300 || n <= 8) {
    side_search_turns = 4;
  } else if (n <= 12) {
    side_search_turns = 2;
  }
  if (forward_configuration.side_turns > 0) side_search_turns = forward_configuration.side_turns;
  return search_result::go_on;
}

// The stages committed since the last update become forward roots.
search_result update_from_step_log() {
  const int32_t n = bidi_box_count;
  for (int32_t i = 0; i < n; ++i) {
    bidi_box_cells[i] = side_fwd_boxes[i];
    bidi_board[bidi_box_cells[i]] = CELL_BOX;
  }
  side_current = nullptr;
  const int32_t logged = step_log_count < STEP_LOG_SLOTS ? step_log_count : STEP_LOG_SLOTS;
  insert_result r = insert_result::stored;
  // Step k leads to the position after k + 1 steps, hence the tag: with 3 steps synced and 5
  // logged, the new roots are 4 and 5.
  for (int32_t k = side_synced_steps; k < logged && r == insert_result::stored; ++k) {
    bidi_move_box(step_log_from[k], step_log_to[k]);
    // A position past the last tag a root can carry is followed but not made a root.
    if (k + 1 > SIDE_LAST_ROOT_TAG) continue;
    const int32_t zone = zone_fill_cleared(bidi_board, zone_mark, step_log_player[k]);
    r = side_insert(-1, zone, k + 1);
  }
  for (int32_t i = 0; i < n; ++i) {
    side_fwd_boxes[i] = bidi_box_cells[i];
    bidi_board[bidi_box_cells[i]] = CELL_FLOOR;
  }
  side_synced_steps = step_log_count;
  if (r == insert_result::found) {
    // side_current is still null here, which tells assemble_solution that a forward root made the
    // meeting.
    assemble_solution();
    side_search_state = SIDE_SEARCH_SOLVED;
    return search_result::solved;
  }
  if (r == insert_result::node_limit) {
    side_search_state = SIDE_SEARCH_FULL;
    return search_result::exhausted;
  }
  return search_result::go_on;
}

}  // namespace

search_result side_setup() {
  if (side_search_state == SIDE_SEARCH_OFF) {
    // The offer is marked before the box count is tested, so a refused problem is not taken up at
    // a later stage with fewer boxes.
    if (side_setup_offered) return search_result::go_on;
    side_setup_offered = true;
    const bool wanted = forward_configuration.side_turns != SIDE_SEARCH_NONE;
    return wanted && box_count <= SIDE_BOXES ? first_setup() : search_result::go_on;
  }
  if (side_search_state == SIDE_SEARCH_ACTIVE) return update_from_step_log();
  return search_result::go_on;
}

}  // namespace thread_a
