/*
 * Turns the working state into a table slot that serves at once as duplicate filter, queue entry
 * and link in the path back to the root. core_insert normalises the player, hashes the boxes and
 * sums their priority in one pass, then probes, fills the slot, queues it and tests for the goal.
 * It reads the maps and match_rows as well as the cur_ arrays, so callers must bring them up to
 * date first. core_pop sets core_current, which becomes the parent of the inserts that follow.
 */
#include "thread_a/plan/core_store.h"

#include "analysis/position_analysis.h"
#include "base/bucket_queue.h"
#include "base/first_touch.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "thread_a/plan/core_state.h"

namespace thread_a {

core_node* core_bucket_head[CORE_BUCKETS];
core_node* core_bucket_tail[CORE_BUCKETS];
int32_t core_top_bucket;
int32_t core_node_count;
core_node* core_current;
// After a found answer this is the goal node, from which extract_plan starts walking back.
core_node* core_last_slot;
int32_t core_node_limit = CORE_NODE_LIMIT;

namespace {

// Priority weight of each class; a box that may stay on its start cell weighs 4 instead.
constexpr int32_t class_weight[5] = {2, 1, 3, 5, 0};
// Ranks between parked (3) and set aside (5): one box of each kind gives a state priority 3 + 4 +
// 5 = 12.
constexpr int32_t SETTLED_WEIGHT = 4;

// Whether box i, standing on a start cell, may stay there: the matching must survive with
// its row narrowed to that one cell. The other rows are what the expansion left.
bool may_stay_on_start(int32_t i, int32_t cell) {
  const int32_t n = box_count;
  int32_t* row = match_rows + i * MATCH_COLUMNS;
  for (int32_t j = 0; j < n; ++j) row[j] = box_start_cells[j] == cell ? 1 : 0;
  const bool ok = match_test(match_rows, n, 0) != 0;
  const int32_t* saved = match_rows_saved + i * MATCH_COLUMNS;
  for (int32_t j = 0; j < n; ++j) row[j] = saved[j];
  return ok;
}

}  // namespace

bool core_is_duplicate(const core_node& s, int32_t p, int32_t free, int32_t parked) {
  if (s.player != p || s.free_count != free || s.parked_count != parked) return false;
  const int32_t n = box_count;
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t c = s.box_class[k];
    // Cells are compared without regard to which box stands there, so two boxes that have swapped
    // places still match.
    if (c == BOX_FREE || c == BOX_PULLED_ONCE) {
      if (hard_map[s.cell[k]] != CELL_BOX) return false;
    } else if (c == BOX_PARKED) {
      if (parked_map[s.cell[k]] != CELL_BOX) return false;
    }
  }
  return true;
}

// The top bucket, the node count and core_current are not touched here; core_search sets them
// afterwards.
void core_reset() {
  // Fresh pages of a newly reserved arena read as zero already.
  clear_table(forward_table::core);
  bucket_clear(core_bucket_head, core_bucket_tail, CORE_BUCKETS);
}

insert_result core_insert(int32_t moved_box, int32_t player_cell) {
  const int32_t n = box_count;
  // The player stands for his zone's smallest cell that no parked box covers.
  int32_t p = zone_fill_cleared(hard_map, core_reach_mark, player_cell);
  if (parked_map[p] != 0) {
    int32_t q = p + 1;
    while (q < cell_count && (core_reach_mark[q] == 0 || parked_map[q] != 0)) ++q;
    // The scan began at the zone's smallest cell, so parked boxes cover the whole zone and the
    // state is dropped.
    if (q >= cell_count) return insert_result::stored;
    p = q;
  }

  // For player cell 10 and one unparked box on 20, x and y become 30 and z 200, so the probe
  // starts at slot 260. Boxes pulled more than once are hashed although core_is_duplicate ignores
  // them, so states differing only there match just where their probe paths meet.
  uint32_t x = static_cast<uint32_t>(p), y = x, z = x;
  int32_t free = 0, parked = 0, settled = 0, priority = 0;
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t c = cur_class[i];
    const uint32_t cell = static_cast<uint32_t>(static_cast<int32_t>(cur_cells[i]));
    if (c == BOX_PARKED) {
      x *= cell;
      y += cell;
      z ^= cell;
      ++parked;
      priority += class_weight[BOX_PARKED];
    } else if (c == BOX_SET_ASIDE) {
      // Left out of the hash: its cell is 0, which would wipe out a product.
      ++settled;
      priority += class_weight[BOX_SET_ASIDE];
    } else {
      z *= cell;
      x += cell;
      y ^= cell;
      ++free;
      if (phase_board[cur_cells[i]] != 0 && may_stay_on_start(i, cur_cells[i])) {
        ++settled;
        priority += SETTLED_WEIGHT;
      } else {
        priority += class_weight[c];
      }
    }
  }

  core_node* const table = core_slots();
  uint32_t slot = (x + y + z) % static_cast<uint32_t>(CORE_TABLE_SLOTS);
  while (read_by_write(table[slot].player) != 0) {
    core_last_slot = &table[slot];
    if (core_is_duplicate(table[slot], p, free, parked)) return insert_result::stored;
    slot += CORE_PROBE_STEP;
    if (slot >= static_cast<uint32_t>(CORE_TABLE_SLOTS)) slot -= CORE_TABLE_SLOTS;
  }
  core_node& node = table[slot];
  core_last_slot = &node;
  // Checked after probing, so a duplicate still answers stored when the limit is reached.
  if (core_node_count >= core_node_limit) return insert_result::node_limit;

  ++core_node_count;
  mark_written(forward_table::core);
  for (int32_t i = 0; i < n; ++i) {
    node.mask[i] = cur_mask[i];
    node.cell[i] = cur_cells[i];
    node.box_class[i] = cur_class[i];
  }
  node.moved_box = static_cast<int8_t>(moved_box);
  node.free_count = static_cast<int8_t>(free);
  node.parked_count = static_cast<int8_t>(parked);
  node.parent = core_current;
  node.player = static_cast<int16_t>(p);
  bucket_append(core_bucket_head, core_bucket_tail, core_top_bucket, priority, &node);

  // Each box was settled on its own; two may still need the same start cell, so the full matching
  // decides. The node is stored first because the plan is read from it.
  if (settled == n && core_goal_test()) return insert_result::found;
  return insert_result::stored;
}

core_node* core_pop() {
  core_node* node = bucket_pop(core_bucket_head, core_bucket_tail, core_top_bucket);
  if (node != nullptr) core_current = node;
  return node;
}

}  // namespace thread_a
