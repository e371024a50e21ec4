/*
 * Searches best-first from the arrival position for a state in which each box is parked or on a
 * goal. run_eval_search queues the start, then pops a node, rebuilds it in hard_map, cur_cells and
 * cur_class, and hands its push destinations to eval_insert, which parks boxes, tests for success,
 * drops duplicates and queues the rest. Both work on that shared state, so eval_insert has to give
 * it back unchanged whenever it answers stored: the expansion goes on from there.
 */
#include "thread_a/stages/eval_search.h"

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "base/run_state.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/forward_config.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/one_axis_push_map.h"
#include "thread_a/side/side_steps.h"
#include "thread_a/stages/eval_corral.h"
#include "thread_a/stages/push_targets.h"

namespace thread_a {

namespace {

int32_t zone_mark[MAX_CELLS];
// The player's reach on hard_map for a whole parking pass, and for a node's expansion.
int32_t pass_reach[MAX_CELLS];
// Kept apart from pass_reach because eval_insert refills that one while later boxes of the node
// still need this reach.
int32_t node_reach[MAX_CELLS];
int32_t reach_board[MAX_CELLS];
int32_t reach_sides[MAX_CELLS];
int32_t goal_matrix[MAX_BOXES * MATCH_COLUMNS];
// The expansion's own copy of a box's push destinations: the goal test's generator
// overwrites the shared target list.
int32_t copied_cells[WALK_ENTRIES];
int32_t copied_players[WALK_ENTRIES];

// Priority weights of boxes not parked and off a goal; a box on a goal weighs 3, a
// parked one 4.
constexpr int32_t class_weight[5] = {2, 1, 0, 0, 0};
constexpr int32_t ON_GOAL_WEIGHT = 3;
constexpr int32_t PARKED_WEIGHT = 4;

// Expects hard_map to hold just the unparked boxes of the new state: with equal counts, finding
// each stored box's cell occupied proves the same set of cells. Which box stands where, and its
// class, play no part.
bool same_state(const core_node& s, int32_t zone, int32_t hard) {
  if (s.player != zone || s.free_count != hard) return false;
  for (int32_t k = 0; k < box_count; ++k)
    if (s.box_class[k] != BOX_PARKED && hard_map[s.cell[k]] != CELL_BOX) return false;
  return true;
}

// Goes by cur_class, not by eval_insert's local classes, so boxes parked during an insert come
// back too.
void put_hard_boxes(int32_t value) {
  for (int32_t i = 0; i < box_count; ++i)
    if (cur_class[i] != BOX_PARKED) hard_map[cur_cells[i]] = value;
}

}  // namespace

// Fills a box-by-goal matrix of 0 and 1 from single-box walks and puts it to match_test. Parked
// boxes get a row as well, and moved boxes walk from box_start_cells, not from where they stand
// now.
bool settled_match_test(const uint8_t* cls, int32_t zone) {
  const int32_t n = box_count;
  for (int32_t c = 0; c < cell_count; ++c)
    reach_board[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  for (int32_t k = 0; k < n; ++k)
    if (cls[k] == BOX_FREE) reach_board[cur_cells[k]] = CELL_WALL;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t d = box_start_cells[k];
    int32_t* row = goal_matrix + k * MATCH_COLUMNS;
    // A wall here can only be this box itself, unmoved, so its row allows just the goal under it.
    if (reach_board[d] != 0) {
      for (int32_t j = 0; j < n; ++j) row[j] = goal_cells[j] == d ? 1 : 0;
      continue;
    }
    reach_board[d] = CELL_BOX;
    generate_pushes(reach_board, reach_sides, d, zone);
    reach_board[d] = CELL_FLOOR;
    for (int32_t j = 0; j < n; ++j) row[j] = reach_sides[goal_cells[j]] != 0 ? 1 : 0;
  }
  return match_test(goal_matrix, n, 0) != 0;
}

insert_result eval_insert(int32_t player) {
  const int32_t n = box_count;
  uint8_t cls[MAX_BOXES];
  for (int32_t k = 0; k < n; ++k) cls[k] = cur_class[k];
  // A box with room enough around it no longer hinders: it is parked off the board. Each
  // test walks the box's guarded pushes, which in a large maze takes long enough that the
  // clock is read before every one.
  // Parking takes boxes away only: the reach grows from each parked box's cell.
  int32_t pass_zone = -1;  // not filled yet
  // Repeats until a pass parks nothing, since a box taken away can give room to one tested
  // earlier: if box 0 fails and box 1 parks, box 0 is tried again in the next pass.
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t k = 0; k < n; ++k) {
      if (search_must_stop()) {
        put_hard_boxes(CELL_BOX);
        return insert_result::stopped;
      }
      if (cls[k] == BOX_PARKED || one_axis_push_map[cur_cells[k]] != 0) continue;
      if (pass_zone < 0) pass_zone = zone_fill_cleared(hard_map, pass_reach, player);
      if (!box_push_targets_in(k, cur_cells[k], pass_reach, pass_zone, 0)) continue;
      cls[k] = BOX_PARKED;
      const int32_t c = cur_cells[k];
      hard_map[c] = CELL_FLOOR;
      changed = true;
      // The freed cell joins the reach only if the player can step onto it; otherwise it stays
      // plain floor until a later parking opens the way. The zone is the smallest cell reached, so
      // a reach of zone 40 that grows to cell 33 becomes zone 33.
      bool next_to_reach = false;
      for (int32_t d = 0; d < 4 && !next_to_reach; ++d)
        next_to_reach = pass_reach[c + dir_offset[d]] != 0;
      if (next_to_reach) {
        const int32_t grown = zone_fill(hard_map, pass_reach, c);
        if (grown < pass_zone) pass_zone = grown;
      }
    }
  }
  const int32_t zone = zone_fill_cleared(hard_map, zone_mark, player);

  // Product, xor and sum don't depend on the order of the boxes, so the same cells give the same
  // slot whichever box stands where. Zone 10 with boxes on 12 and 15 gives 1800 + 9 + 37 = 1846
  // before the modulo.
  uint32_t p = static_cast<uint32_t>(zone), x = p, s = p;
  int32_t settled = 0, hard = 0, unmoved = 0, priority = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (cls[k] == BOX_PARKED) {
      priority += PARKED_WEIGHT;
      ++settled;
      continue;
    }
    if (cls[k] == BOX_FREE) ++unmoved;
    const int32_t cell = cur_cells[k];
    if (goal_map[cell] != 0) {
      priority += ON_GOAL_WEIGHT;
      ++settled;
    } else {
      priority += class_weight[cls[k]];
    }
    ++hard;
    const uint32_t v = static_cast<uint32_t>(cell);
    p *= v;
    x ^= v;
    s += v;
  }
  // The matching is needed only when an unparked box has never moved, as such a box stands as a
  // wall in the others' way.
  if (settled == n && (hard == 0 || unmoved == 0 || settled_match_test(cls, zone)))
    return insert_result::found;

  core_node* const table = core_slots();
  uint32_t slot = (p + x + s) % static_cast<uint32_t>(EVAL_TABLE_SLOTS);
  bool duplicate = false;
  // Player 0 marks an empty slot, and the probe ends only there or on a match, so the node limit
  // has to stay below the table size.
  while (table[slot].player != 0) {
    core_last_slot = &table[slot];
    if (same_state(table[slot], zone, hard)) {
      duplicate = true;
      break;
    }
    slot += CORE_PROBE_STEP;
    if (slot >= static_cast<uint32_t>(EVAL_TABLE_SLOTS)) slot -= EVAL_TABLE_SLOTS;
  }
  if (!duplicate) {
    if (core_node_count >= forward_configuration.eval_node_limit) return insert_result::node_limit;
    ++core_node_count;
    core_node& node = table[slot];
    core_last_slot = &node;
    for (int32_t k = 0; k < n; ++k) {
      node.cell[k] = cur_cells[k];
      node.box_class[k] = cls[k];
    }
    node.player = static_cast<int16_t>(zone);
    node.free_count = static_cast<int8_t>(hard);
    bucket_append(core_bucket_head, core_bucket_tail, core_top_bucket, priority, &node);
  }
  put_hard_boxes(CELL_BOX);
  return insert_result::stored;
}

search_result run_eval_search() {
  const int32_t n = box_count;
  ev_corral_reset();
  core_node* const table = core_slots();
  for (int32_t s = 0; s < EVAL_TABLE_SLOTS; ++s) table[s].player = 0;
  // The evaluation's nodes stay behind in the core table's first slots.
  mark_written(forward_table::evaluation);
  bucket_clear(core_bucket_head, core_bucket_tail, CORE_BUCKETS);
  core_top_bucket = 0;
  core_node_count = 0;

  for (int32_t c = 0; c < cell_count; ++c) hard_map[c] = phase_board[c];
  for (int32_t i = 0; i < n; ++i) {
    cur_cells[i] = static_cast<int16_t>(box_start_cells[i]);
    cur_class[i] = BOX_FREE;
  }
  build_one_axis_push_map();
  if (eval_insert(player_start_zone) == insert_result::found) return search_result::solved;
  // Each turn of the loop below expects hard_map without boxes and leaves it so for the next.
  for (int32_t i = 0; i < n; ++i) hard_map[cur_cells[i]] = CELL_FLOOR;

  while (stop_flag.load(std::memory_order_relaxed) == STOP_NONE) {
    if (deadline_passed()) break;
    const search_result turns = side_turns();
    if (turns == search_result::solved || turns == search_result::stopped) return turns;
    core_node* node = core_pop();
    if (node == nullptr) return search_result::queue_empty;
    for (int32_t i = 0; i < n; ++i) {
      cur_cells[i] = node->cell[i];
      cur_class[i] = node->box_class[i];
    }
    put_hard_boxes(CELL_BOX);
    // Every box's walk starts from this board: the inserts in between restore it.
    const int32_t node_zone = zone_fill_cleared(hard_map, node_reach, node->player);
    for (int32_t i = 0; i < n; ++i) {
      if (cur_class[i] == BOX_PARKED) continue;
      const int32_t x = cur_cells[i];
      const uint8_t k = cur_class[i];
      box_push_targets_in(i, x, node_reach, node_zone, 1);
      const int32_t count = pull_target_count;
      if (count <= 1) continue;
      for (int32_t j = 0; j < count; ++j) {
        copied_cells[j] = pull_target_cell[j];
        copied_players[j] = pull_target_player[j];
      }
      hard_map[x] = CELL_FLOOR;
      // Runs from the last destination found back to the first, leaving out entry 0, the box's own
      // cell.
      for (int32_t j = count - 1; j >= 1; --j) {
        const int32_t w = copied_cells[j];
        if (dead_map[w] == 2) continue;
        cur_cells[i] = static_cast<int16_t>(w);
        hard_map[w] = CELL_BOX;
        cur_class[i] = k == BOX_FREE ? BOX_PULLED_ONCE : BOX_PULLED_MORE;
        const insert_result r = eval_insert(copied_players[j]);
        if (r != insert_result::stored) return search_result_of(r);
        hard_map[w] = CELL_FLOOR;
      }
      cur_cells[i] = static_cast<int16_t>(x);
      cur_class[i] = k;
      hard_map[x] = CELL_BOX;
    }
    put_hard_boxes(CELL_FLOOR);
  }
  return search_result::stopped;
}

}  // namespace thread_a
