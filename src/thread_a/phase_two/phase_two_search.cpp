#include "thread_a/forward_area.h"
#include "thread_a/phase_two/phase_two_search.h"

#include "analysis/level_scaling.h"
#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "base/run_state.h"
#include "board/region_fills.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/phase_two/goal_distance_rank.h"
#include "thread_a/phase_two/phase_two_assembly.h"
#include "thread_a/phase_two/phase_two_expansion.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/side/side_store.h"

namespace thread_a {

namespace {

int32_t reach[MAX_CELLS];
int32_t zone_mark[MAX_CELLS];

template <bool Backward>
step_result bidi_step() {
  box_move_node** heads = Backward ? bwd_bucket_head : fwd_bucket_head;
  box_move_node** tails = Backward ? bwd_bucket_tail : fwd_bucket_tail;
  int32_t& top = Backward ? bwd_top_bucket : fwd_top_bucket;
  box_move_node* const node = bucket_pop(heads, tails, top);
  if (node == nullptr) return step_result::exhausted;
  bidi_current = node;
  --(Backward ? bwd_queued : fwd_queued);
  ++(Backward ? phase_two_bwd_steps : phase_two_fwd_steps);
  // Cells where the other side's waiting boxes crowd rank high.
  scale_to_levels(Backward ? fwd_cell_count : bwd_cell_count, rank_cells, rank_cell_count,
                  rank_level15, rank_level8);
  const int32_t n = bidi_box_count;
  int32_t* own = Backward ? bwd_cell_count : fwd_cell_count;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = node->box_cell[i];
    bidi_box_cells[i] = c;
    bidi_board[c] = CELL_BOX;
    --own[c];
  }
  zone_fill_cleared(bidi_board, reach, node->player_zone);
  insert_result r = insert_result::stored;
  for (int32_t j = 0; j < n && r == insert_result::stored; ++j) {
    if (j == node->moved_box) continue;
    r = Backward ? bidi_expand_pulls(reach, j) : bidi_expand_pushes(reach, j);
  }
  // Between steps the board holds walls only; on a meeting bidi_box_cells keeps the
  // position that met.
  for (int32_t i = 0; i < n; ++i) bidi_board[node->box_cell[i]] = CELL_FLOOR;
  return step_result_of(r);
}

}  // namespace

step_result bidi_step_backward() { return bidi_step<true>(); }
step_result bidi_step_forward() { return bidi_step<false>(); }

void place_phase_two_roots() {
  const int32_t n = bidi_box_count;
  bidi_current = nullptr;
  for (int32_t i = 0; i < n; ++i) bidi_board[bidi_box_cells[i]] = CELL_BOX;
  bidi_insert(-1, player_start_zone, SIDE_START);
  // A root's tag is its step-log position, so only the stages that end within the first
  // SIDE_LAST_ROOT_TAG logged steps become roots. Those steps are always kept, even when
  // the log overflowed, so every root lies on the committed path and its prefix of the
  // log can be replayed.
  const int32_t followed = step_log_count < SIDE_LAST_ROOT_TAG ? step_log_count
                                                                : SIDE_LAST_ROOT_TAG;
  for (int32_t k = 0; k < followed; ++k) {
    bidi_move_box(step_log_from[k], step_log_to[k]);
    if (step_log_checkpoint[k] != 1) continue;
    const int32_t zone = zone_fill_cleared(bidi_board, zone_mark, step_log_player[k]);
    bidi_insert(-1, zone, k + 1);
  }
  // One backward root per player zone of the goal configuration, however small.
  insert_goal_roots(zone_mark, [](int32_t c) { bidi_insert(-1, c, SIDE_BACKWARD); });
}

void prepare_phase_two() {
  analyse_position(board, player_start, forward_configuration.order_seed,
                   forward_configuration.order_whole != 0);
  rank_cell_count = 0;
  copy_analysis_for_bidi();
  for (int32_t c = 0; c < cell_count; ++c)
    if (goal_mask[c] != 0 && dead_map[c] != 2) rank_cells[rank_cell_count++] = c;
  bd_corral_reset();
  phase_two_reset();
  compute_goal_distance_rank();
  place_phase_two_roots();
}

step_result bidi_step_group() {
  step_result r = bidi_step_backward();
  if (r == step_result::done) r = bidi_step_backward();
  if (r == step_result::done) r = bidi_step_backward();
  if (r == step_result::done) r = bidi_step_forward();
  return r;
}

search_result run_bidirectional_search() {
  prepare_phase_two();
  while (!search_must_stop()) {
    const step_result r = bidi_step_group();
    if (r == step_result::done) continue;
    if (r == step_result::met) bidi_assemble_solution();
    return search_result_of(r);
  }
  return search_result::stopped;
}

search_result phase_two() {
  bidi_node_count = 0;
  clear_forward_arena();
  return run_bidirectional_search();
}

}  // namespace thread_a
