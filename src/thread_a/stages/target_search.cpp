#include "thread_a/stages/target_search.h"

#include "analysis/box_path_writer.h"
#include "analysis/position_analysis.h"
#include "base/box_set_key.h"
#include "base/run_state.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_steps.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/stage_targets.h"
#include "thread_a/stages/target_corral.h"
#include "thread_a/stages/target_expansion.h"
#include "thread_a/stages/target_store.h"

namespace thread_a {

namespace {

// Index of the pruned restart's keep-list threshold: fewer boxes in the level keep fewer.
int32_t restart_threshold() { return box_count_read <= 20 ? 1100 : 1500; }

// The pushes from the root to the arrival state go into the move string and the step log.
// A stage that only comes back to where an earlier one ended has found nothing.
search_result commit_stage() {
  static box_move_node* chain[TARGET_TABLE_SLOTS];
  int32_t length = 0;
  for (box_move_node* q = target_probe; q != nullptr && length < TARGET_TABLE_SLOTS; q = q->parent)
    chain[length++] = q;
  for (int32_t i = length - 2; i >= 0; --i) {
    const box_move_node* p = chain[i + 1];
    const box_move_node* q = chain[i];
    const int32_t k = q->moved_box;
    write_box_move(q->box_cell[k], q->player_zone, p->box_cell[k]);
    step_log_append(p->box_cell[k], q->box_cell[k], q->player_zone);
  }
  const int32_t last = step_log_count - 1;
  if (last >= 0 && last < STEP_LOG_SLOTS) step_log_checkpoint[last] = 1;
  if (target_mode != TARGETS_PLAN && step_log_repeats()) return search_result::queue_empty;
  return search_result::solved;
}

// The box indexes whose moves are kept on a restart: the one or two (or three) that moved
// least often, so that the search goes on along the rarest moves.
int32_t choose_kept_boxes(int32_t* kept) {
  const int32_t n = target_box_count;
  int32_t count[MAX_BOXES] = {};
  const box_move_node* const table = target_table();
  for (int32_t s = 0; s < TARGET_TABLE_SLOTS; ++s)
    if (table[s].player_zone != 0 && table[s].moved_box >= 0) ++count[table[s].moved_box];
  auto least = [&](int32_t a, int32_t b) {
    int32_t best = -1;
    for (int32_t k = 0; k < n; ++k)
      if (count[k] > 0 && k != a && k != b && (best < 0 || count[k] < count[best])) best = k;
    return best;
  };
  int32_t chosen = 0;
  const int32_t b1 = least(-1, -1);
  if (b1 < 0) return 0;
  kept[chosen++] = b1;
  const int32_t b2 = least(b1, -1);
  if (b2 < 0) return chosen;
  kept[chosen++] = b2;
  if (count[b1] + count[b2] < restart_threshold()) {
    const int32_t b3 = least(b1, b2);
    if (b3 >= 0) kept[chosen++] = b3;
  }
  return chosen;
}

// Keeps the queued nodes that moved a kept box, with their ancestors; false when none is
// left.
bool prune_for_restart() {
  int32_t kept[3];
  const int32_t chosen = choose_kept_boxes(kept);
  keep_queued_nodes([&](box_move_node* q) {
    bool keep = false;
    for (int32_t i = 0; i < chosen; ++i) keep = keep || q->moved_box == kept[i];
    // A kept node needs its ancestors for the commit.
    if (keep)
      for (box_move_node* a = q; a != nullptr && a->mark == 0; a = a->parent) a->mark = 1;
    return keep;
  });
  if (target_queue_head == nullptr) return false;
  box_move_node* const table = target_table();
  for (int32_t s = 0; s < TARGET_TABLE_SLOTS; ++s) {
    if (table[s].mark != 0) {
      table[s].mark = 0;
    } else if (table[s].player_zone != 0) {
      table[s].player_zone = 0;
      --target_node_count;
    }
  }
  return true;
}

}  // namespace

search_result target_search_pass() {
  const int32_t n = target_box_count;
  ts_corral_reset();
  for (int32_t c = 0; c < cell_count; ++c)
    if (target_board[c] == CELL_BOX) target_board[c] = CELL_FLOOR;
  while (stop_flag.load(std::memory_order_relaxed) == STOP_NONE) {
    if (deadline_passed()) break;
    const search_result turns = side_turns();
    if (turns == search_result::solved || turns == search_result::stopped) return turns;
    if (target_node_count >= forward_configuration.target_node_limit) return search_result::node_limit;
    box_move_node* node = target_queue_head;
    if (node == nullptr) return search_result::queue_empty;
    target_queue_head = node->next;
    if (target_queue_head == nullptr) target_queue_tail = nullptr;
    target_current = node;
    for (int32_t k = 0; k < n; ++k) {
      target_box_cells[k] = node->box_cell[k];
      target_board[node->box_cell[k]] = CELL_BOX;
      spread_goal_mask(target_match, k, target_cell_mask[node->box_cell[k]]);
      spread_goal_mask(target_match_saved, k, target_cell_mask[node->box_cell[k]]);
    }
    for (int32_t k = 0; k < n; ++k) {
      if (k == node->moved_box) continue;
      const search_result r = expand_target_box(k, node->player_zone);
      if (r == search_result::go_on) {
        for (int32_t j = 0; j < n; ++j)
          target_match[k * MATCH_COLUMNS + j] = target_match_saved[k * MATCH_COLUMNS + j];
        continue;
      }
      // The side search's own solution is written already; nothing is committed then.
      if (r == search_result::solved && side_search_state != SIDE_SEARCH_SOLVED)
        return commit_stage();
      return r;
    }
    for (int32_t k = 0; k < n; ++k) target_board[node->box_cell[k]] = CELL_FLOOR;
  }
  return search_result::stopped;
}

search_result run_target_search() {
  target_reset();
  target_insert(-1, target_player);
  search_result r = target_search_pass();
  for (int32_t restart = 0; restart < forward_configuration.target_restarts && r == search_result::node_limit;
       ++restart) {
    if (!prune_for_restart()) return search_result::queue_empty;
    r = target_search_pass();
  }
  return r;
}

}  // namespace thread_a
