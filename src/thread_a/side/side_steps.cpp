/*
 * Advances the two-sided search by popping one waiting node and storing the positions its boxes
 * can reach, backward by pulls and forward by pushes. side_step puts the node's boxes on
 * bidi_board, and expand_box walks one box at a time, filters its target cells and hands the rest
 * to side_insert. When the sides meet, side_turns or side_search_alone has the solution assembled
 * from side_current. The store must have been set up first, since the steps use its queues, masks
 * and threshold factors.
 */
#include "thread_a/side/side_steps.h"

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "base/run_state.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/macro_walk.h"
#include "thread_a/side/side_assembly.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

namespace {

int32_t side_rows[MAX_BOXES * MATCH_COLUMNS];
int32_t side_rows_saved[MAX_BOXES * MATCH_COLUMNS];
int32_t reach[MAX_CELLS];

constexpr int32_t FORWARD_MIN_WAITING = 12288;
constexpr int32_t FORWARD_WINDOW = 8192;
constexpr int32_t FORWARD_WINDOW_OFF = 2048;

// Column 0 takes the highest of the n mask bits: with n = 3, a mask of binary 100 gives the row 1,
// 0, 0.
void spread(int32_t* rows, int32_t i, uint64_t mask) {
  const int32_t n = bidi_box_count;
  int32_t* row = rows + i * MATCH_COLUMNS;
  for (int32_t j = 0; j < n; ++j) row[j] = static_cast<int32_t>((mask >> (n - 1 - j)) & 1u);
}

// Testing a target cell overwrites row i with that cell's mask. The row has to show the box on its
// own cell again before another box is matched.
void restore_row(int32_t i) {
  for (int32_t j = 0; j < bidi_box_count; ++j)
    side_rows[i * MATCH_COLUMNS + j] = side_rows_saved[i * MATCH_COLUMNS + j];
}

// Every cell box i reaches by macro pulls (Pull) or pushes, each stored as a successor
// of side_current; stored, or the first insert's other answer. A pulled box is judged by
// the matching of the boxes to the start cells, a pushed one also by freezing and corrals.
template <bool Pull>
insert_result expand_box(int32_t i) {
  const int32_t n = bidi_box_count;
  const uint64_t* masks = Pull ? pull_cell_mask : push_cell_mask;
  auto keep = [&](int32_t t, int32_t z, int32_t y) {
    bool kept = Pull || freeze_test(bidi_board, t) != 1;
    // Cells with equal masks give the matching the same row, so the test is needed only when the
    // mask changes.
    if (kept && masks[t] != masks[y]) {
      spread(side_rows, i, masks[t]);
      kept = match_test(side_rows, n, 0) != 0;
    }
    if (kept && !Pull) kept = side_corral_check(t, z) != corral_answer::dead;
    return kept;
  };
  auto store = [](int32_t box, int32_t zone) {
    return side_insert(box, zone, Pull ? SIDE_BACKWARD : SIDE_FORWARD);
  };
  return macro_walk_box<Pull>(reach, i, masks, bidi_dead_map, keep, store);
}

// Expands one node and stops at the first insert that does not answer stored. On a meeting
// side_current is still the node being expanded, which assemble_solution needs.
template <bool Backward>
step_result side_step() {
  side_node** heads = Backward ? side_bwd_head : side_fwd_head;
  side_node** tails = Backward ? side_bwd_tail : side_fwd_tail;
  int32_t& top = Backward ? bwd_top_bucket : fwd_top_bucket;
  side_node* node = bucket_pop(heads, tails, top);
  if (node == nullptr) return step_result::queue_empty;
  side_current = node;
  if (Backward) {
    --bwd_queued;
    // A cell counts as popular by the other side's waiting nodes: with 10,000 forward nodes
    // waiting and a factor of 0.16, at least 1,600 of them must have a box on it.
    side_threshold = static_cast<int32_t>(fwd_queued * bwd_threshold_factor);
  } else {
    --fwd_queued;
    side_threshold = static_cast<int32_t>(bwd_queued * fwd_threshold_factor);
  }
  const int32_t n = bidi_box_count;
  int32_t* own = Backward ? bwd_cell_count : fwd_cell_count;
  const uint64_t* masks = Backward ? pull_cell_mask : push_cell_mask;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = node->box_cell[i];
    bidi_box_cells[i] = c;
    // The cell counts cover waiting nodes only, so a popped node's boxes leave them; side_insert
    // adds them when a node is queued.
    --own[c];
    bidi_board[c] = CELL_BOX;
    spread(side_rows, i, masks[c]);
    spread(side_rows_saved, i, masks[c]);
  }
  // Has to follow the loop above, as the boxes on the board bound the player's zone.
  zone_fill_cleared(bidi_board, reach, node->player);
  insert_result r = insert_result::stored;
  for (int32_t i = 0; i < n && r == insert_result::stored; ++i) {
    // The walk that created this node already followed that box to every cell it could reach, so
    // moving it again would only repeat sibling positions. A root has -1 here and skips none.
    if (i == node->moved_box) continue;
    r = expand_box<Backward>(i);
    if (r == insert_result::stored) restore_row(i);
  }
  // Between steps the board holds walls only; on a meeting bidi_box_cells keeps the
  // position that met.
  for (int32_t i = 0; i < n; ++i) bidi_board[node->box_cell[i]] = CELL_FLOOR;
  return step_result_of(r);
}

}  // namespace

step_result side_step_backward() { return side_step<true>(); }

step_result side_step_forward() {
  // Forward steps run from 12,288 to 16,383 waiting backward nodes, pause from 16,384 to 18,431
  // and then resume. A pause answers done, so callers simply carry on.
  if (bwd_queued < FORWARD_MIN_WAITING || bwd_queued % FORWARD_WINDOW < FORWARD_WINDOW_OFF)
    return step_result::done;
  return side_step<false>();
}

search_result side_turns() {
  if (side_search_state != SIDE_SEARCH_ACTIVE) return search_result::go_on;
  for (int32_t turn = 0; turn < side_search_turns; ++turn) {
    // One step on a large board can take long: every turn looks at the clock.
    if (search_must_stop()) return search_result::stopped;
    ++side_turns_taken;
    step_result r = side_step_backward();
    if (r == step_result::done) r = side_step_forward();
    if (r == step_result::done) continue;
    if (r == step_result::met) {
      assemble_solution();
      side_search_state = SIDE_SEARCH_SOLVED;
      // The side search's own steps work from bidi_box_count, a separate copy that keeps its
      // value.
      box_count = 0;
    } else if (r == step_result::exhausted) {
      side_search_state = SIDE_SEARCH_FULL;
    }
    // An empty backward queue also ends up here, with side_search_state still active.
    return search_result_of(r);
  }
  return search_result::go_on;
}

search_result side_search_alone() {
  step_result r = step_result::done;
  while (r == step_result::done) {
    if (search_must_stop()) return search_result::stopped;
    ++side_turns_taken;
    r = side_step_backward();
    // The second backward step belongs to the same turn, and each further step runs only if the
    // one before answered done.
    if (r == step_result::done) r = side_step_backward();
    if (r == step_result::done) r = side_step_forward();
  }
  if (r == step_result::met) {
    assemble_solution();
    side_search_state = SIDE_SEARCH_SOLVED;
  }
  return search_result_of(r);
}

}  // namespace thread_a
