#include "thread_b/general_search.h"

#include <cstring>

#include "analysis/goal_zones.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_b/corral_test.h"
#include "thread_b/reverse_copies.h"
#include "thread_b/tunnel_tables.h"

namespace thread_b {

int32_t visit_weight[MAX_CELLS];
double weight_scale;

int16_t step_box_from[STEP_LIMIT];
int16_t step_box_to[STEP_LIMIT];
int16_t step_player[STEP_LIMIT];
int32_t step_count;
int32_t running_board[MAX_CELLS];
int32_t last_zone;

namespace {

constexpr int8_t KIND_GOAL_SIDE = 1;
constexpr int8_t KIND_START_SIDE = 2;
// Goal-side buckets above the zone term hold the weighted box sum up to this value.
constexpr int32_t WEIGHT_BUCKET_CAP = 53;

// Scratch of thread B only.
int32_t region_mark[MAX_CELLS];  // player's region of the state being expanded
int32_t root_mark[MAX_CELLS];    // region of a goal-side root
// Regions of free cells of the state being expanded, numbered 1, 2, ...
int32_t state_regions[MAX_CELLS];
int32_t state_region_count;
// Regions of free cells after one box move: 1 the player's, other labels the others.
int32_t labels[MAX_CELLS];
int32_t walk_sides[MAX_CELLS];
int32_t walk_cells[WALK_ENTRIES];
int32_t walk_from[WALK_ENTRIES];
// dest_stamp[c] == dest_serial: c is a destination of the current closure (origin entry
// excluded); a serial avoids clearing the array per box.
int32_t dest_stamp[MAX_CELLS];
int32_t dest_serial;
int32_t step_map[MAX_CELLS];

void label_state_regions() {
  std::memset(state_regions, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
  state_region_count = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (work_board[c] == CELL_FLOOR && state_regions[c] == 0)
      label_fill(work_board, state_regions, c, ++state_region_count);
}

// Regions of the loaded state that lifting the box on origin does not join to the others
// around it.
int32_t regions_apart_from(int32_t origin) {
  int32_t joined[4];
  int32_t count = 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t r = state_regions[origin + dir_offset[d]];
    if (r == 0) continue;
    bool seen = false;
    for (int32_t i = 0; i < count; ++i) seen = seen || joined[i] == r;
    if (!seen) joined[count++] = r;
  }
  return state_region_count - count;
}

// Box moves of one box are judged on the cut map of the board with that box lifted, around
// its cell (every destination and every player cell after a move lie in that region): it
// gives the player's region after a move without a fill, as long as the box fences off no
// floor (only then does the corral test need real labels).
bool fences_off_floor(int32_t box, int32_t player) {
  const int32_t own = cut_map_piece(box, player);
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t c = box + neighbour8_offset[k];
    if (work_board[c] == CELL_FLOOR && !(cut_map_holds(c) && cut_map_piece(box, c) == own))
      return true;
  }
  return false;
}

// After a closure of the box on origin (lifted on work_board) with the player on `player`:
// the cut map of the board around origin, which the closure leaves when it could use one.
void map_lifted_box(int32_t origin, int32_t player) {
  if (work_board[player] != CELL_FLOOR) cut_map_build(work_board, origin);
}

// zone_term after a move that leaves every region but the lifted box's where it was: the
// box splits that region into cut_map_pieces, one of them the player's.
int32_t term_of_map(int32_t box, int32_t apart) {
  const int32_t others = cut_map_pieces(box) - 1 + apart;
  return others >= 4 ? 0 : 4 - others;
}

// The corral test's labels after a move that fences off floor: 1 on the player's piece of
// the lifted box's region, one label for each other piece and for each region of the state
// apart from it.
void label_regions_after_move(int32_t box, int32_t player) {
  // Every free cell of the state by its region, above the labels of the pieces; the lifted
  // box's region is then written over piece by piece.
  const int32_t pieces = cut_map_pieces(box);
  const int32_t cells = cell_count;
  for (int32_t c = 0; c < cells; ++c)
    labels[c] = state_regions[c] == 0 ? 0 : pieces + state_regions[c];
  cut_map_label_pieces(box, player, labels, 1, 2);
  labels[box] = 0;
}

// The goal-side bucket without its zone term.
int32_t weight_bucket() {
  int32_t sum = 0;
  for (int32_t i = 0; i < reverse_box_count; ++i) sum += visit_weight[box_list[i]];
  const double scaled = sum * weight_scale + 0.5;
  return scaled >= WEIGHT_BUCKET_CAP ? WEIGHT_BUCKET_CAP : static_cast<int32_t>(scaled);
}

void place_boxes(const int32_t* cells) {
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    box_list[i] = cells[i];
    work_board[cells[i]] = CELL_BOX;
  }
}

void load_state(const state_node* s) {
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    box_list[i] = s->cells[i];
    work_board[box_list[i]] = CELL_BOX;
  }
  zone_fill_cleared(work_board, region_mark, s->zone);
  label_state_regions();
}

void unload_boxes() {
  for (int32_t i = 0; i < reverse_box_count; ++i) work_board[box_list[i]] = CELL_FLOOR;
}

void copy_boxes_into(state_node* slot) {
  for (int32_t i = 0; i < reverse_box_count; ++i) slot->cells[i] = static_cast<int16_t>(box_list[i]);
}

void fill_node(state_node* slot, int32_t zone, int32_t moved, int8_t kind, state_node* parent) {
  copy_boxes_into(slot);
  slot->zone = static_cast<int16_t>(zone);
  slot->moved = static_cast<int8_t>(moved);
  slot->kind = kind;
  slot->parent = parent;
}

bool player_touches(int32_t box) {
  for (int32_t d = 0; d < 4; ++d)
    if (region_mark[box + dir_offset[d]] != 0) return true;
  return false;
}

void stamp_destinations(int32_t m) {
  ++dest_serial;
  for (int32_t k = 1; k < m; ++k) dest_stamp[walk_cells[k]] = dest_serial;
}

// A box should not stop at a corridor mouth when the same move carries it through to a
// cell where it can go on. A mouth where this side's boxes end (a goal for the pushes, a
// start cell for the pulls) stays a stop, and so does one whose exit leads nowhere: there
// the box could never be brought back.
bool carried_through_tunnel(int32_t d, const int32_t* side_mask, bool pushes) {
  const int32_t exit = tunnel_exit[d];
  if (exit == 0 || dest_stamp[exit] != dest_serial) return false;
  if (side_mask[exit] == 0) return false;
  return pushes ? goal_map[d] == 0 : board[d] != CELL_BOX;
}

// Every cell that pushes of box j alone reach from the loaded state (player in region_mark,
// player cell `player`). parent null: the start's own expansion, whose states are roots and
// which may meet the goal configuration directly.
step_result push_box_moves(int32_t j, int32_t player, state_node* parent) {
  const int32_t n = reverse_box_count;
  const bool from_start = parent == nullptr;
  const int32_t origin = box_list[j];
  if (!player_touches(origin)) return step_result::go_on;
  const int32_t m =
      from_start ? push_closure(work_board, walk_sides, origin, player, walk_cells, walk_from)
                 : push_closure(work_board, walk_sides, origin, player, walk_cells, walk_from);
  work_board[origin] = CELL_FLOOR;
  map_lifted_box(origin, player);
  const int32_t apart = regions_apart_from(origin);
  stamp_destinations(m);
  for (int32_t k = 1; k < m; ++k) {
    const int32_t d = walk_cells[k];
    if (push_goal_mask[d] == 0 || tunnel_mark[d] != 0) continue;
    if (carried_through_tunnel(d, push_goal_mask, true)) continue;
    box_list[j] = d;
    work_board[d] = CELL_BOX;
    bool pruned =
        freeze_test(work_board, d) == 1 ||
        (push_goal_mask[d] != push_goal_mask[origin] && mask_match_test(push_goal_mask, box_list, n) == 0);
    if (!pruned) {
      // A move that fences off no floor passes the corral test at once.
      if (fences_off_floor(d, walk_from[k])) {
        label_regions_after_move(d, walk_from[k]);
        pruned = corral_test_regions(d, walk_from[k], labels) == corral_verdict::deadlock;
      }
    }
    if (!pruned) {
      const int32_t zone = cut_map_zone(d, walk_from[k]);
      state_node* slot = find_node(zone);
      if (slot->zone != 0) {
        if (slot->kind == KIND_GOAL_SIDE) {
          if (from_start) {
            append_step(origin, d, zone);
          } else {
            copy_boxes_into(slot);
            slot->parent = parent;
            slot->moved = static_cast<int8_t>(j);
            write_start_chain(slot);
          }
          return step_result::reached;
        }
      } else {
        if (!from_start && node_count >= node_limit) {
          // Leave work_board empty of boxes for the goal side.
          unload_boxes();
          return step_result::node_limit;
        }
        ++node_count;
        fill_node(slot, zone, j, KIND_START_SIDE, parent);
        append(start_side_queue, term_of_map(d, apart), slot);
        for (int32_t i = 0; i < n; ++i) ++visit_weight[box_list[i]];
      }
    }
    work_board[d] = CELL_FLOOR;
  }
  work_board[origin] = CELL_BOX;
  box_list[j] = origin;
  return step_result::go_on;
}

// Every cell that pulls of box j alone reach from goal-side state s; reached when it meets a
// start-side state.
step_result pull_box_moves(int32_t j, state_node* s) {
  const int32_t n = reverse_box_count;
  const int32_t origin = box_list[j];
  if (!player_touches(origin)) return step_result::go_on;
  const int32_t m = pull_closure(work_board, walk_sides, origin, s->zone, walk_cells, walk_from);
  work_board[origin] = CELL_FLOOR;
  map_lifted_box(origin, s->zone);
  const int32_t apart = regions_apart_from(origin);
  stamp_destinations(m);
  for (int32_t k = 1; k < m; ++k) {
    const int32_t d = walk_cells[k];
    if (pull_start_mask[d] == 0 || tunnel_mark[d] != 0) continue;
    if (carried_through_tunnel(d, pull_start_mask, false)) continue;
    box_list[j] = d;
    if (pull_start_mask[d] != pull_start_mask[origin] && mask_match_test(pull_start_mask, box_list, n) == 0)
      continue;
    work_board[d] = CELL_BOX;
    const int32_t zone = cut_map_zone(d, walk_from[k]);
    state_node* slot = find_node(zone);
    if (slot->zone != 0) {
      if (slot->kind == KIND_START_SIDE) {
        write_start_chain(slot);
        copy_boxes_into(slot);
        slot->moved = static_cast<int8_t>(j);
        slot->parent = s;
        meet_node = slot;
        return step_result::reached;
      }
    } else {
      if (node_count >= node_limit) return step_result::node_limit;
      ++node_count;
      fill_node(slot, zone, j, KIND_GOAL_SIDE, s);
      append(goal_side_queue, weight_bucket() + term_of_map(d, apart), slot);
    }
    work_board[d] = CELL_FLOOR;
  }
  work_board[origin] = CELL_BOX;
  box_list[j] = origin;
  return step_result::go_on;
}

}  // namespace

step_result expand_start_state() {
  state_node* s = pop(start_side_queue);
  if (s == nullptr) return step_result::queue_empty;
  load_state(s);
  for (int32_t j = 0; j < reverse_box_count; ++j) {
    // One box's moves each take a fill and a corral test: on a large board the node is
    // left part expanded when the run must end, and the search ends at its next look.
    if (search_must_stop()) break;
    if (j == s->moved) continue;
    const step_result r = push_box_moves(j, s->zone, s);
    if (r != step_result::go_on) return r;
  }
  unload_boxes();
  return step_result::go_on;
}

step_result expand_goal_state() {
  state_node* s = pop(goal_side_queue);
  if (s == nullptr) return step_result::queue_empty;
  load_state(s);
  for (int32_t j = 0; j < reverse_box_count; ++j) {
    if (search_must_stop()) break;  // as on the start side
    if (j == s->moved) continue;
    const step_result r = pull_box_moves(j, s);
    if (r != step_result::go_on) return r;
  }
  unload_boxes();
  return step_result::go_on;
}

int32_t zone_term(int32_t zone) {
  std::memset(labels, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
  label_fill(work_board, labels, zone, 1);
  int32_t others = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (work_board[c] != CELL_FLOOR || labels[c] != 0) continue;
    ++others;
    // Four or more separate pieces already give the lowest term.
    if (others >= 4) return 0;
    label_fill(work_board, labels, c, others + 1);
  }
  return 4 - others;
}

int32_t goal_side_bucket(int32_t zone) { return weight_bucket() + zone_term(zone); }

void append_step(int32_t from, int32_t to, int32_t player_zone) {
  if (step_count < STEP_LIMIT) {
    step_box_from[step_count] = static_cast<int16_t>(from);
    step_box_to[step_count] = static_cast<int16_t>(to);
    step_player[step_count] = static_cast<int16_t>(player_zone);
    ++step_count;
  }
  last_zone = player_zone;
  running_board[from] = CELL_FLOOR;
  running_board[to] = CELL_BOX;
}

void append_node_step(const state_node* q, int32_t fallback) {
  for (int32_t c = 0; c < cell_count; ++c)
    step_map[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  for (int32_t i = 0; i < reverse_box_count; ++i)
    if (q->cells[i] != 0) step_map[q->cells[i]] = CELL_BOX;
  int32_t from = 0;
  int32_t to = 0;
  for (int32_t c = 0; c < cell_count && (from == 0 || to == 0); ++c) {
    // A box that the analysis turned into a wall is still a box on running_board; it never
    // moves, so it is never a from-cell.
    if (from == 0 && running_board[c] == CELL_BOX && step_map[c] == CELL_FLOOR) from = c;
    if (to == 0 && step_map[c] == CELL_BOX && running_board[c] != CELL_BOX) to = c;
  }
  if (from == 0) {
    from = fallback;
    to = fallback;
  }
  append_step(from, to, q->zone);
}

void append_path_steps(const state_node* q, bool with_root) {
  // Walk from the root down to q without recursion: reverse the parent links on the way up,
  // then restore them while appending the steps in playing order.
  state_node* node = const_cast<state_node*>(q);
  state_node* below = nullptr;
  while (node != nullptr) {
    state_node* up = node->parent;
    node->parent = below;
    below = node;
    node = up;
  }
  node = below;  // the root
  state_node* above = nullptr;
  while (node != nullptr) {
    if (with_root || above != nullptr) append_node_step(node, node->cells[node->moved]);
    state_node* down = node->parent;
    node->parent = above;
    above = node;
    node = down;
  }
}

void write_start_chain(const state_node* q) { append_path_steps(q, true); }

void write_goal_chain() {
  int32_t moved_cell = meet_node->cells[meet_node->moved];
  const state_node* q = meet_node->parent;
  while (q != nullptr) {
    append_node_step(q, moved_cell);
    const state_node* up = q->parent;
    // A root's moved index is the box count and names no cell; it is never needed.
    if (up != nullptr) moved_cell = q->cells[q->moved];
    q = up;
  }
}

search_result general_search() {
  if (arenas_ready != 1) return search_result::no_solution;
  build_tunnel_tables();

  std::memcpy(running_board, board, sizeof(int32_t) * static_cast<size_t>(cell_count));
  last_zone = player_start;
  step_count = 0;

  reset_tables();
  for (int32_t b = 0; b < QUEUE_BUCKETS; ++b) {
    rev_heads[b] = nullptr;
    rev_tails[b] = nullptr;
    fwd_heads[b] = nullptr;
    fwd_tails[b] = nullptr;
  }
  rev_top = 0;
  fwd_top = 0;

  for (int32_t c = 0; c < cell_count; ++c)
    visit_weight[c] = work_board[c] != CELL_FLOOR ? VISIT_BASE : 0;
  int32_t open_cells = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (pull_start_mask[c] != 0 && tunnel_mark[c] == 0) ++open_cells;
  const int32_t n = reverse_box_count;
  weight_scale = open_cells * 54.0 * 3.0 / n / n / static_cast<double>(NODE_LIMIT);

  // Goal-side roots: the goal configuration once per player region.
  clear_boxes_from_work_board();
  place_boxes(goal_list);
  node_count += goal_zone_count;
  for (int32_t z = 0; z < goal_zone_count; ++z) {
    const int32_t zone = zone_fill_cleared(work_board, root_mark, goal_zone_cells[z]);
    state_node* slot = find_node(zone);
    fill_node(slot, zone, n, KIND_GOAL_SIDE, nullptr);
    append(goal_side_queue, 0, slot);
  }

  // The start itself is never stored; its box moves become the start-side roots.
  clear_boxes_from_work_board();
  place_boxes(start_box_list);
  const int32_t start_zone = zone_fill_cleared(work_board, region_mark, reverse_player_start);
  label_state_regions();
  for (int32_t j = 0; j < n; ++j)
    if (push_box_moves(j, start_zone, nullptr) == step_result::reached)
      return search_result::solved;
  clear_boxes_from_work_board();

  for (;;) {
    if (search_must_stop()) return search_result::gave_up;
    const step_result r = expand_start_state();
    if (r == step_result::reached) return search_result::solved;
    if (r == step_result::queue_empty || r == step_result::node_limit) break;
    if (node_count > FORWARD_PHASE_NODES) break;
    if (stop_flag.load() != STOP_NONE) return search_result::gave_up;
  }

  // The goal side running dry proves that no position leads to the goals.
  for (;;) {
    if (search_must_stop()) return search_result::gave_up;
    const step_result r = expand_goal_state();
    if (r == step_result::reached) {
      write_goal_chain();
      return search_result::solved;
    }
    if (r == step_result::queue_empty) return search_result::unsolvable;
    if (r == step_result::node_limit) return search_result::no_solution;
    if (stop_flag.load() != STOP_NONE) return search_result::gave_up;
  }
}

}  // namespace thread_b
