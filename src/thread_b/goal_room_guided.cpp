#include <cstring>
#include <utility>

#include "analysis/goal_zones.h"
#include "base/run_state.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_b/corral_test.h"
#include "thread_b/general_search.h"
#include "thread_b/goal_room_search.h"
#include "thread_b/reverse_copies.h"

namespace thread_b {

int32_t chain_pos;
int32_t guide_state;
int32_t target_zone;
int32_t room_target[MAX_CELLS];
int32_t entry_list[STATE_BOXES];
int32_t entry_count;
int32_t room_map[MAX_CELLS];

namespace {

// Thread B's scratch for the guided stage.
int32_t mark[MAX_CELLS];
int32_t reach[MAX_CELLS];
int32_t sides[MAX_CELLS];
int32_t walk_cells[WALK_ENTRIES];
int32_t walk_from[WALK_ENTRIES];
int32_t scratch_board[MAX_CELLS];
int32_t plain_walls[MAX_CELLS];
int32_t dist[MAX_CELLS];
int32_t held[MAX_CELLS];

void fill_root(state_node* slot, int32_t zone) {
  const int32_t n = reverse_box_count;
  for (int32_t i = 0; i < n; ++i) slot->cells[i] = int16_t(box_list[i]);
  slot->zone = int16_t(zone);
  slot->moved = int8_t(n);
  slot->kind = int8_t(n);
  slot->parent = nullptr;
}

// Selection sort by ascending key: the first smallest key from j on moves to j.
void sort_by_key(int32_t* items, int32_t* keys, int32_t count) {
  for (int32_t j = 0; j < count; ++j) {
    int32_t best = j;
    for (int32_t i = j + 1; i < count; ++i)
      if (keys[i] < keys[best]) best = i;
    if (keys[best] < keys[j]) {
      std::swap(items[j], items[best]);
      std::swap(keys[j], keys[best]);
    }
  }
}

// The tail's step for two records with the same boxes: the box that can be pushed around
// and back onto its own cell with the player ending in the record's region.
int32_t box_returning_home(const chain_entry& r, int32_t from_zone) {
  int32_t last = 0;
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    const int32_t b = r.cells[i];
    if (b == 0) continue;
    last = b;
    const int32_t m = push_closure(scratch_board, sides, b, from_zone, walk_cells, walk_from);
    for (int32_t k = 1; k < m; ++k)
      if (walk_cells[k] == b && reach[walk_from[k]] != 0) return b;
  }
  return last;
}

int32_t count_marked() {
  int32_t marked = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (room_target[c] != 0) ++marked;
  return marked;
}

// True when the record's boxes stand exactly on the marked cells: it differs from the state
// already reached only in the player's region.
bool holds_marked_cells(const chain_entry& r, int32_t marked) {
  if (r.present != marked) return false;
  for (int32_t i = 0; i < reverse_box_count; ++i)
    if (r.cells[i] != 0 && room_target[r.cells[i]] == 0) return false;
  return true;
}

// Passes over records that only change the player's region. Reaching one would need a box
// in place moved around and back, which the boxes held in place forbid; the record after it
// asks for that box move itself.
int32_t skip_region_only_records(int32_t b, int32_t marked) {
  while (b + 1 < chain_len && holds_marked_cells(room_chain[b], marked)) ++b;
  return b;
}

}  // namespace

search_result write_room_tail() {
  if (chain_pos >= chain_len) return search_result::solved;
  int32_t z = last_zone;
  int32_t d = last_zone;
  for (int32_t idx = chain_pos; idx < chain_len; ++idx) {
    const chain_entry& r = room_chain[idx];
    for (int32_t c = 0; c < cell_count; ++c)
      scratch_board[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
    for (int32_t i = 0; i < reverse_box_count; ++i)
      if (r.cells[i] != 0) scratch_board[r.cells[i]] = CELL_BOX;
    d = r.zone;
    int32_t from = 0;
    int32_t to = 0;
    for (int32_t c = 0; c < cell_count; ++c) {
      // Boxes that the analysis turned into walls never move.
      if (running_board[c] == CELL_BOX && scratch_board[c] == CELL_FLOOR) from = c;
      if (scratch_board[c] == CELL_BOX && running_board[c] != CELL_BOX) to = c;
    }
    if (from == 0) {
      zone_fill_cleared(scratch_board, reach, d);
      from = to = box_returning_home(r, z);
    }
    append_step(from, to, d);
    z = d;
  }
  chain_pos = chain_len;
  last_zone = d;
  return search_result::solved;
}

bool order_entries(const chain_entry& record) {
  int32_t candidates[STATE_BOXES];
  int32_t keys[STATE_BOXES];
  int32_t count = 0;
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    const int32_t c = record.cells[i];
    if (c == 0 || room_target[c] != 0) continue;
    candidates[count] = c;
    keys[count] = goal_map[c] != 0 ? 1 : room_dist[c] + 1;
    ++count;
  }
  entry_count = count;
  sort_by_key(candidates, keys, count);

  for (int32_t c = 0; c < cell_count; ++c)
    scratch_board[c] =
        work_board[c] == CELL_WALL ? CELL_WALL : (room_target[c] != 0 ? CELL_BOX : CELL_FLOOR);
  for (int32_t i = 0; i < count; ++i) scratch_board[candidates[i]] = CELL_BOX;

  // Pull the candidates out one by one; the first one out is the last one to be filled.
  bool listed[STATE_BOXES] = {};
  int32_t listed_count = 0;
  bool progress = true;
  while (progress && listed_count < count) {
    progress = false;
    for (int32_t i = 0; i < count; ++i) {
      if (listed[i]) continue;
      const int32_t m = pull_closure(scratch_board, sides, candidates[i], record.zone,
                                     walk_cells, walk_from);
      bool reaches_drop = false;
      for (int32_t k = 1; k < m; ++k)
        if (drop_cells[walk_cells[k]] != 0) reaches_drop = true;
      if (!reaches_drop) continue;
      entry_list[listed_count++] = candidates[i];
      listed[i] = true;
      scratch_board[candidates[i]] = CELL_FLOOR;
      progress = true;
      break;
    }
  }
  const bool all_listed = listed_count == count;
  // Candidates that cannot be pulled out go last, so they are filled first.
  for (int32_t i = 0; i < count; ++i)
    if (!listed[i]) entry_list[listed_count++] = candidates[i];
  return all_listed;
}

void next_room_target() {
  const int32_t n = reverse_box_count;
  int32_t b = chain_pos;
  if (guide_state == 0) {
    std::memset(room_target, 0, sizeof(int32_t) * cell_count);
    int32_t q = room_chain[b].present;
    target_zone = room_chain[b].zone;
    if (q < n) {
      bool in_place = true;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = room_chain[b].cells[i];
        if (c != 0 && board[c] != CELL_BOX) in_place = false;
      }
      if (in_place && b + 1 < chain_len) {
        for (int32_t i = 0; i < n; ++i)
          if (room_chain[b].cells[i] != 0) room_target[room_chain[b].cells[i]] = 1;
        b = skip_region_only_records(b + 1, q);
        q = room_chain[b].present;
        target_zone = room_chain[b].zone;
      }
    }
    order_entries(room_chain[b]);
    guide_state = q >= n ? 2 : 1;
  } else {
    for (int32_t i = 0; i < entry_count; ++i) room_target[entry_list[i]] = 1;
    const int32_t marked = count_marked();
    b = skip_region_only_records(b, marked);
    const chain_entry& r = room_chain[b];
    const int32_t q = r.present;
    target_zone = r.zone;
    if (q == marked) {
      std::memset(held, 0, sizeof(int32_t) * cell_count);
      int32_t x = 0;
      int32_t last_box = 0;
      for (int32_t i = 0; i < n; ++i) {
        const int32_t c = r.cells[i];
        if (c == 0) continue;
        held[c] = 1;
        last_box = c;
        if (room_target[c] == 0 && x == 0) x = c;
      }
      int32_t y = 0;
      for (int32_t c = 0; c < cell_count && y == 0; ++c)
        if (room_target[c] != 0 && held[c] == 0) y = c;
      // After the skip only the last record could still hold the marked cells, and it is
      // never a target of this kind; this merely keeps x and y defined.
      if (x == 0 || y == 0) x = y = last_box;
      entry_list[0] = x;
      entry_count = 1;
      guide_state = 1;
      room_target[y] = 0;
    } else {
      order_entries(r);
      guide_state = q >= n ? 2 : 1;
    }
  }
  chain_pos = b + 1;
}

void build_room_map() {
  for (int32_t c = 0; c < cell_count; ++c)
    room_map[c] = work_board[c] == CELL_WALL ? CELL_WALL : (goal_map[c] != 0 ? 1 : 0);
  zone_fill_cleared(room_map, mark, goal_zone_cells[0]);
  for (int32_t c = 0; c < cell_count; ++c)
    if (mark[c] != 0) room_map[c] += 2;
  for (int32_t i = 0; i < entry_count; ++i) room_map[entry_list[i]] = 3;
}

int32_t guided_bucket(int32_t zone) {
  int32_t k = entry_count - 1;
  while (k >= 0) {
    const int32_t e = entry_list[k];
    if (work_board[e] == CELL_FLOOR) break;
    bool stray = false;
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t c = e + neighbour8_offset[d];
      if (work_board[c] == CELL_BOX && room_target[c] == 0 && room_map[c] != 3) stray = true;
    }
    if (stray) break;
    --k;
  }
  const int32_t filled = entry_count - 1 - k;
  if (filled == entry_count) {
    zone_fill_cleared(work_board, mark, zone);
    if (mark[target_zone] != 0) return TARGET_REACHED;
  }
  return filled + zone_term(zone);
}

void sort_boxes_by_distance(int32_t cell) {
  int32_t keys[STATE_BOXES];
  // A walls-only board of its own: the corral test's one keeps the boxes of its last
  // sub-search.
  for (int32_t c = 0; c < cell_count; ++c)
    plain_walls[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  distance_fill(plain_walls, dist, cell);
  for (int32_t i = 0; i < reverse_box_count; ++i) keys[i] = dist[box_list[i]];
  sort_by_key(box_list, keys, reverse_box_count);
}

step_result room_expand_forward() {
  const int32_t n = reverse_box_count;
  state_node* node = pop(goal_room_queue);
  if (node == nullptr) return step_result::queue_empty;
  for (int32_t i = 0; i < n; ++i) {
    box_list[i] = node->cells[i];
    work_board[box_list[i]] = CELL_BOX;
  }
  // The last moved box, by cell: the distance sort reorders box_list.
  const int32_t moved_cell = node->moved < n ? node->cells[node->moved] : -1;

  std::memcpy(held, room_target, sizeof(int32_t) * cell_count);
  int32_t k = entry_count - 1;
  while (k >= 0 && work_board[entry_list[k]] == CELL_BOX) held[entry_list[k--]] = 1;
  // With every entry filled only the player's way to the target region is left to find.
  const int32_t next = k >= 0 ? entry_list[k] : target_zone;
  const bool exempt_next = k >= 0;

  sort_boxes_by_distance(next);
  zone_fill_cleared(work_board, reach, node->zone);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = box_list[i];
    if (c == moved_cell || held[c] != 0) continue;
    bool touched = false;
    for (int32_t d = 0; d < 4; ++d)
      if (reach[c + dir_offset[d]] != 0) touched = true;
    if (!touched) continue;
    const int32_t m = push_closure(work_board, sides, c, node->zone, walk_cells, walk_from);
    work_board[c] = CELL_FLOOR;
    for (int32_t e = 1; e < m; ++e) {
      const int32_t f = walk_cells[e];
      const int32_t g = walk_from[e];
      if (room_map[c] == 0 && room_map[f] == 1) continue;
      box_list[i] = f;
      work_board[f] = CELL_BOX;
      const bool skip =
          (!(exempt_next && f == next) && freeze_test(work_board, f) != 0) ||
          (push_goal_mask[f] != push_goal_mask[c] && mask_match_test(push_goal_mask, box_list, n) == 0) ||
          corral_test(f, g) == corral_verdict::deadlock;
      if (!skip) {
        const int32_t zone = zone_fill_cleared(work_board, mark, g);
        state_node* slot = find_room_node(zone, n);
        if (slot->zone == 0) {
          if (node_count >= node_limit) return step_result::node_limit;
          ++node_count;
          for (int32_t j = 0; j < n; ++j) slot->cells[j] = int16_t(box_list[j]);
          slot->zone = int16_t(zone);
          slot->moved = int8_t(i);
          slot->kind = int8_t(n);
          slot->parent = node;
          const int32_t bucket = guided_bucket(zone);
          if (bucket > QUEUE_BUCKETS - 1) {
            meet_node = slot;
            return step_result::reached;
          }
          append(goal_room_queue, bucket, slot);
        }
      }
      work_board[f] = CELL_FLOOR;
    }
    box_list[i] = c;
    work_board[c] = CELL_BOX;
  }
  clear_boxes_from_work_board();
  return step_result::go_on;
}

// The root is where the search started, no step of its own.
void write_path_steps(const state_node* node) { append_path_steps(node, false); }

search_result run_guided_stage() {
  const int32_t n = reverse_box_count;
  reset_tables();
  for (int32_t i = 0; i < n; ++i) {
    box_list[i] = start_box_list[i];
    work_board[box_list[i]] = CELL_BOX;
  }
  int32_t zone = zone_fill_cleared(work_board, mark, reverse_player_start);
  state_node* root = find_room_node(zone, n);
  fill_root(root, zone);
  chain_pos = 0;
  guide_state = 0;

  for (;;) {
    // Every record reached: the goal configuration itself has been written.
    if (chain_pos >= chain_len) return write_room_tail();
    ++node_count;
    next_room_target();
    build_room_map();
    meet_node = nullptr;
    const int32_t bucket = guided_bucket(root->zone);
    if (bucket > QUEUE_BUCKETS - 1) {
      // The root already meets the target: nothing to search for this record.
      meet_node = root;
    } else {
      clear_boxes_from_work_board();
      append(goal_room_queue, bucket, root);
      step_result r = step_result::go_on;
      while (r == step_result::go_on) {
        if (search_must_stop()) return search_result::gave_up;
        r = room_expand_forward();
      }
      // Out of states or at the node limit alike, this search has no solution.
      if (r != step_result::reached) return search_result::no_solution;
    }
    write_path_steps(meet_node);
    if (guide_state == 2) return write_room_tail();
    // The state just reached (still on work_board) is the next search's root.
    zone = meet_node->zone;
    reset_tables();
    root = find_room_node(zone, n);
    fill_root(root, zone);
  }
}

}  // namespace thread_b
