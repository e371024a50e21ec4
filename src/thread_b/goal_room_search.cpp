/*
 * Works backwards from the position with a box on every goal, pulling boxes until they can be
 * taken off the board at drop cells, and leaves that path in room_chain for the guided stage.
 * run_reverse_stage derives its tables from the start position, then pops states from
 * goal_room_queue and expands them until meet_node is set. In a state, cell 0 stands for a box
 * already taken out. work_board carries no boxes between expansions, and during a node lookup it
 * must show the same boxes as box_list.
 */
#include "thread_b/goal_room_search.h"

#include <cstring>

#include "analysis/goal_zones.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_b/corral_test.h"
#include "thread_b/general_search.h"
#include "thread_b/reverse_copies.h"

namespace thread_b {

// 1 on start cells from which a box cannot be pulled in any direction, judged without regard to
// other boxes.
int32_t stuck_start[MAX_CELLS];
int32_t drop_cells[MAX_CELLS];
// Steps from the nearest goal, 1 right beside it; 0 means the cell was not reached.
int32_t room_dist[MAX_CELLS];
double room_scale;
chain_entry room_chain[ROOM_CHAIN_SLOTS];
int32_t chain_len;

namespace {

// Thread B's scratch for the reverse stage.
int32_t mark[MAX_CELLS];
int32_t sides[MAX_CELLS];
int32_t walk_cells[WALK_ENTRIES];
// For entry k of walk_cells, the cell from which the player's zone is filled once the box stands
// there.
int32_t walk_from[WALK_ENTRIES];
int32_t drop_board[MAX_CELLS];
int32_t drop_sides[MAX_CELLS];
int32_t bfs_list[MAX_CELLS];
// Copy of the player's zone in the expanded state, needed because mark is refilled for each
// successor.
int32_t reach[MAX_CELLS];

// Stores box_list as it stands, zeros included, and keeps the number of boxes still present in
// kind. The nonzero zone is what turns an empty slot into a taken one.
void fill_room_node(state_node* slot, int32_t zone, int32_t moved, int32_t present,
                    state_node* parent) {
  for (int32_t i = 0; i < reverse_box_count; ++i) slot->cells[i] = int16_t(box_list[i]);
  slot->zone = int16_t(zone);
  slot->moved = int8_t(moved);
  slot->kind = int8_t(present);
  slot->parent = parent;
}

void build_stuck_start() {
  std::memset(stuck_start, 0, sizeof(int32_t) * cell_count);
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    const int32_t b = start_box_list[i];
    bool stuck = true;
    for (int32_t d = 0; d < 4 && stuck; ++d) {
      const int32_t o = dir_offset[d];
      // Pulling from b to b + o takes the player from b + o to b + 2 * o, so both cells must be
      // free of walls. The wall test on b + o comes first and keeps the look two cells ahead
      // inside the outer wall.
      const bool blocked = work_board[b + o] == CELL_WALL || pull_start_mask[b + o] == 0 ||
                           work_board[b + 2 * o] == CELL_WALL;
      if (!blocked) stuck = false;
    }
    if (stuck) stuck_start[b] = 1;
  }
}

}  // namespace

// Treats every goal as filled and looks for floor beyond the goals to which a goal box can be
// pulled. It reads the start boxes from work_board, so it has to run before build_room_distances
// overwrites them.
void find_drop_cells() {
  int32_t* a = drop_board;
  for (int32_t c = 0; c < cell_count; ++c)
    a[c] = work_board[c] == CELL_WALL ? CELL_WALL : (goal_map[c] != 0 ? CELL_BOX : CELL_FLOOR);
  zone_fill_cleared(a, mark, goal_zone_cells[0]);
  for (int32_t c = 0; c < cell_count; ++c)
    if (mark[c] != 0) a[c] += 1;
  std::memset(drop_cells, 0, sizeof(int32_t) * cell_count);
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    const int32_t g = goal_list[i];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t c = g + dir_offset[d];
      if (a[c] != CELL_FLOOR || drop_cells[c] != 0) continue;
      pull_closure_scratch(a, drop_sides, g, c);
      int32_t reached = 0;
      for (int32_t x = 0; x < cell_count; ++x)
        if (drop_sides[x] != 0) ++reached;
      // The goal is cleared from drop_sides only after this count, so when it is marked itself,
      // four further cells are enough.
      if (reached < 5) continue;
      drop_sides[g] = 0;
      bool holds_start_box = false;
      for (int32_t x = 0; x < cell_count; ++x)
        if (drop_sides[x] != 0 && work_board[x] == CELL_BOX) holds_start_box = true;
      // A region without a start box is no use as a drop area, since no box would come from there.
      if (!holds_start_box) continue;
      for (int32_t x = 0; x < cell_count; ++x)
        if (drop_sides[x] != 0) drop_cells[x] = 1;
    }
  }
}

// Breadth-first search outwards from all goals at once, over the goal zone's cells with a nonzero
// pull_start_mask. It replaces the boxes on work_board with its own markings, which the caller
// must wipe afterwards.
void build_room_distances() {
  for (int32_t c = 0; c < cell_count; ++c)
    work_board[c] = work_board[c] == CELL_WALL ? CELL_WALL : (goal_map[c] != 0 ? 1 : 0);
  zone_fill_cleared(work_board, mark, goal_zone_cells[0]);
  for (int32_t c = 0; c < cell_count; ++c) {
    work_board[c] += mark[c];
    if (pull_start_mask[c] == 0) mark[c] = 0;
  }
  std::memset(room_dist, 0, sizeof(int32_t) * cell_count);
  int32_t count = 0;
  int32_t f = 0;
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t x = goal_list[i] + dir_offset[d];
      if (mark[x] != 0 && room_dist[x] == 0) {
        room_dist[x] = 1;
        bfs_list[count++] = x;
        f = 1;
      }
    }
  }
  for (int32_t head = 0; head < count; ++head) {
    const int32_t c = bfs_list[head];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t x = c + dir_offset[d];
      if (mark[x] != 0 && room_dist[x] == 0) {
        room_dist[x] = room_dist[c] + 1;
        bfs_list[count++] = x;
        if (room_dist[x] > f) f = room_dist[x];
      }
    }
  }
  // Without any floor next to a goal every distance is 0, and so is the scale.
  room_scale = f > 0 ? 44.0 / f / reverse_box_count : 0.0;
}

// Ranks a state by how far its boxes are from the goals; pop takes the highest bucket first, so
// far-out states are expanded earlier. At scale 1.0, distances 3, 5, 2 and 1 give 11, while a sum
// of 30 is capped at 26.
int32_t room_bucket(int32_t zone) {
  int32_t sum = 0;
  for (int32_t i = 0; i < reverse_box_count; ++i)
    if (box_list[i] != 0) sum += room_dist[box_list[i]];
  int32_t w = int32_t(sum * room_scale + 0.5);
  if (w > 26) w = 26;
  return w + zone_term(zone);
}

// Takes out each box that the player can pull to a drop cell and returns how many remain. Passes
// repeat until one removes nothing, because a removed box may open the way to another. Removed
// boxes become 0 in box_list and leave work_board, so both already describe the new state on
// return.
int32_t release_boxes(int32_t zone, int32_t present) {
  int32_t player = zone_fill_cleared(work_board, mark, zone);
  bool took_out = true;
  while (took_out && present > 0) {
    took_out = false;
    for (int32_t i = 0; i < reverse_box_count; ++i) {
      const int32_t b = box_list[i];
      if (b == 0) continue;
      bool touched = false;
      for (int32_t d = 0; d < 4; ++d)
        if (mark[b + dir_offset[d]] != 0) touched = true;
      if (!touched) continue;
      const int32_t m = pull_closure(work_board, sides, b, player, walk_cells, walk_from);
      bool reaches_drop = false;
      for (int32_t k = 0; k < m; ++k)
        if (drop_cells[walk_cells[k]] != 0) reaches_drop = true;
      if (!reaches_drop) continue;
      work_board[b] = CELL_FLOOR;
      box_list[i] = 0;
      --present;
      took_out = true;
      // The freed cell may join zones, so mark must be refilled before the next box is tested.
      player = zone_fill_cleared(work_board, mark, player);
    }
  }
  return present;
}

// Expands one state. If any box can be taken out, the state gets that single successor and no
// ordinary pulls are tried; otherwise each reachable box is pulled to each place it can get to.
// Expects work_board without boxes and restores that on go_on and reached.
step_result room_expand_reverse(state_node* node) {
  const int32_t n = reverse_box_count;
  for (int32_t i = 0; i < n; ++i) {
    box_list[i] = node->cells[i];
    if (box_list[i] != 0) work_board[box_list[i]] = CELL_BOX;
  }
  const int32_t present = node->kind;
  const int32_t z = node->zone;
  const int32_t left = release_boxes(z, present);

  if (left < present) {
    const int32_t zone = zone_fill_cleared(work_board, mark, z);
    state_node* slot = find_room_node(zone, left);
    if (slot->zone == 0) {
      if (node_count >= node_limit) return step_result::node_limit;
      ++node_count;
      // Passing n as the moved box matches no index, so the next expansion may move any box.
      fill_room_node(slot, zone, n, left, node);
      int32_t on_stuck = 0;
      for (int32_t i = 0; i < n; ++i)
        if (box_list[i] != 0 && stuck_start[box_list[i]] != 0) ++on_stuck;
      // The stage ends once each remaining box sits on a start cell it cannot be pulled from. With
      // left at 0 this holds too.
      if (on_stuck == left) {
        meet_node = slot;
        clear_boxes_from_work_board();
        return step_result::reached;
      }
      // Fewer remaining boxes means a higher bucket: 3 left go to 55, 2 left to 56, so progress in
      // emptying the room is followed first.
      append(goal_room_queue, 58 - left, slot);
    }
    clear_boxes_from_work_board();
    return step_result::go_on;
  }

  zone_fill_cleared(work_board, mark, z);
  std::memcpy(reach, mark, sizeof(int32_t) * cell_count);
  for (int32_t j = 0; j < n; ++j) {
    const int32_t origin = box_list[j];
    // The box moved last is skipped, as the parent's expansion already tried the places in its
    // pull closure.
    if (j == node->moved || origin == 0) continue;
    bool touched = false;
    for (int32_t d = 0; d < 4; ++d)
      if (reach[origin + dir_offset[d]] != 0) touched = true;
    if (!touched) continue;
    const int32_t m = pull_closure(work_board, sides, origin, z, walk_cells, walk_from);
    work_board[origin] = CELL_FLOOR;
    for (int32_t k = 1; k < m; ++k) {
      const int32_t h = walk_cells[k];
      if (pull_start_mask[h] == 0) continue;
      box_list[j] = h;
      // The matching test needs all boxes on the board, and is repeated only when the move changed
      // this box's mask. Skipping here is harmless to work_board, which has not received the box
      // yet; box_list is restored after the loop.
      if (present == n && pull_start_mask[h] != pull_start_mask[origin] &&
          mask_match_test(pull_start_mask, box_list, n) != 1)
        continue;
      work_board[h] = CELL_BOX;
      const int32_t zone = zone_fill_cleared(work_board, mark, walk_from[k]);
      state_node* slot = find_room_node(zone, present);
      if (slot->zone == 0) {
        if (node_count >= node_limit) return step_result::node_limit;
        ++node_count;
        fill_room_node(slot, zone, j, present, node);
        append(goal_room_queue, present == n ? room_bucket(zone) : 58 - present, slot);
      }
      work_board[h] = CELL_FLOOR;
    }
    box_list[j] = origin;
    work_board[origin] = CELL_BOX;
  }
  clear_boxes_from_work_board();
  return step_result::go_on;
}

// The order of the setup matters: the drop cells need the start boxes, the distances overwrite
// them, and only then is the board emptied and filled with the goal position. The tables must be
// reset before the root is stored.
search_result run_reverse_stage() {
  if (arenas_ready != 1) return search_result::no_solution;
  const int32_t n = reverse_box_count;
  for (int32_t c = 0; c < cell_count; ++c)
    walls_only[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  std::memcpy(running_board, board, sizeof(int32_t) * cell_count);
  last_zone = player_start;
  step_count = 0;
  chain_len = 0;
  build_stuck_start();
  find_drop_cells();
  build_room_distances();
  reset_tables();

  for (int32_t c = 0; c < cell_count; ++c)
    if (work_board[c] != CELL_WALL) work_board[c] = CELL_FLOOR;
  for (int32_t i = 0; i < n; ++i) {
    box_list[i] = goal_list[i];
    work_board[box_list[i]] = CELL_BOX;
  }
  const int32_t zone = zone_fill_cleared(work_board, mark, goal_zone_cells[0]);
  state_node* root = find_room_node(zone, n);
  fill_room_node(root, zone, n, n, nullptr);
  ++node_count;
  append(goal_room_queue, room_bucket(zone), root);
  clear_boxes_from_work_board();
  meet_node = nullptr;
  if (stop_flag.load(std::memory_order_relaxed) != STOP_NONE) return search_result::gave_up;

  for (;;) {
    if (deadline_passed()) return search_result::gave_up;
    state_node* node = pop(goal_room_queue);
    if (node == nullptr) return search_result::no_solution;
    const step_result r = room_expand_reverse(node);
    if (r == step_result::go_on) {
      if (stop_flag.load(std::memory_order_relaxed) != STOP_NONE) return search_result::gave_up;
      continue;
    }
    if (r != step_result::reached) return search_result::no_solution;  // node limit
    break;
  }

  const state_node* p = meet_node;
  bool all_out = true;
  for (int32_t i = 0; i < n; ++i)
    if (p->cells[i] != 0) all_out = false;
  // A record without boxes gives the guided stage nothing to place, so the chain then starts at
  // its parent.
  if (all_out) p = p->parent;
  chain_len = 0;
  for (; p != nullptr; p = p->parent) {
    // A longer path than the chain holds cannot be followed: this search gives up.
    if (chain_len >= ROOM_CHAIN_SLOTS) return search_result::no_solution;
    chain_entry& e = room_chain[chain_len++];
    std::memcpy(e.cells, p->cells, sizeof e.cells);
    e.zone = p->zone;
    e.present = p->kind;
  }
  return search_result::solved;
}

// Any result but solved is passed on unchanged; on no_solution, reverse_thread can still turn to
// the general search.
search_result goal_room_search() {
  const search_result r = run_reverse_stage();
  if (r != search_result::solved) return r;
  return run_guided_stage();
}

}  // namespace thread_b
