#include "thread_a/plan/plan_extraction.h"

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"

namespace thread_a {

int8_t path_box[PATH_STEPS];
int16_t path_from[PATH_STEPS];
int16_t path_to[PATH_STEPS];
int16_t path_player[PATH_STEPS];
int8_t path_class_before[PATH_STEPS];
int8_t path_class_after[PATH_STEPS];
int8_t path_sides[PATH_STEPS];
int32_t path_length;
int32_t plan_count;
int32_t plan_kind;
int32_t plan_cell[PLAN_ENTRIES];
int32_t plan_sides[PLAN_ENTRIES];
int32_t plan_row[MAX_BOXES][MATCH_COLUMNS];

namespace {

int32_t fill_mark[MAX_CELLS];
int32_t walls_only[MAX_CELLS];
int32_t push_sides[MAX_CELLS];

int8_t path_class(uint8_t c) {
  return static_cast<int8_t>(c == BOX_PULLED_MORE ? static_cast<uint8_t>(BOX_PULLED_ONCE) : c);
}

// The player may not stand for a cell under a parked box: the first cell of his region
// above it without one takes its place.
void reseat_player_off_parked() {
  if (parked_map[cur_player] == 0) return;
  zone_fill_cleared(hard_map, fill_mark, cur_player);
  int32_t q = cur_player + 1;
  while (q < cell_count && (fill_mark[q] == 0 || parked_map[q] != 0)) ++q;
  if (q < cell_count) cur_player = q;
}

void append_entry(int32_t s) {
  const int32_t e = plan_count++;
  const int32_t n = box_count;
  plan_cell[e] = path_from[s];
  plan_sides[e] = path_sides[s];
  const int32_t* row = final_match + path_box[s] * MATCH_COLUMNS;
  for (int32_t j = 0; j < n; ++j) plan_row[e][j] = row[j];
}

// Step s is a box's first pull, taking it off its goal straight onto a start cell or
// setting it aside: its goal is one the push side may fill first.
bool first_pull_home(int32_t s) {
  if (path_class_before[s] != BOX_FREE) return false;
  if (path_class_after[s] == BOX_SET_ASIDE) return true;
  return path_class_after[s] == BOX_PULLED_ONCE && phase_board[path_to[s]] != 0;
}

// No entry on a first pass: the next pull after the stretch where boxes go back and forth
// shows which start cells that box could take; the second pass keeps them out of reach.
void build_exclusion_map() {
  const int32_t length = path_length;
  int32_t first[MAX_BOXES], last[MAX_BOXES], steps[MAX_BOXES] = {};
  for (int32_t s = 0; s < length; ++s) {
    const int32_t b = path_box[s];
    if (steps[b]++ == 0) first[b] = s;
    last[b] = s;
  }
  bool marked[PATH_STEPS] = {};
  for (int32_t b = 0; b < box_count; ++b)
    if (steps[b] >= 2)
      for (int32_t s = first[b]; s <= last[b]; ++s) marked[s] = true;
  int32_t lowest = 0;
  while (lowest < length && marked[lowest]) ++lowest;
  const int32_t k = (lowest < length ? lowest : length) - 1;
  // With the last pull itself unmarked no pull follows the stretch: nothing to exclude.
  if (k < 0) return;

  core_init_state();
  for (int32_t s = length - 1; s > k; --s) {
    replay_step(s);
    reseat_player_off_parked();
  }
  const int32_t x = path_box[k];
  for (int32_t i = 0; i < box_count; ++i)
    if (cur_class[i] == BOX_PULLED_ONCE && phase_board[cur_cells[i]] != 0)
      hard_map[cur_cells[i]] = CELL_FLOOR;
  // The walk starts from the box standing on the board, whatever its class.
  hard_map[cur_cells[x]] = CELL_BOX;
  generate_pulls(hard_map, excluded_start_map, cur_cells[x], cur_player);
  excluded_start_map[cur_cells[x]] = 0;
}

}  // namespace

bool replay_step(int32_t s) {
  const int32_t b = path_box[s];
  const int32_t a = path_class_after[s];
  const int32_t k = cur_class[b];
  const int32_t x = cur_cells[b];
  if (k == BOX_SET_ASIDE) return false;
  if (k == BOX_PARKED) {
    if (hard_map[x] != 0) return false;
    hard_map[x] = CELL_BOX;
    parked_map[x] = CELL_FLOOR;
  }
  generate_pulls(hard_map, box_reach_map, x, cur_player);
  hard_map[x] = CELL_FLOOR;
  if (a == BOX_SET_ASIDE) return set_aside_box(b, x);
  if (a == BOX_PARKED) return park_box(b, 1) != 0;

  const int32_t e = path_to[s];
  const int32_t f = box_reach_map[e];
  if (f == 0) return false;
  hard_map[e] = CELL_BOX;
  cur_player = 0;
  for (int32_t g = SIDE_UP; g <= SIDE_LEFT; g <<= 1) {
    if ((f & g) == 0) continue;
    const int32_t c = e + dir_offset_by_bit[g];
    if (hard_map[c] != 0) continue;
    cur_player = c;
    zone_fill_cleared(hard_map, fill_mark, c);
    if (fill_mark[path_player[s]] != 0) break;
  }
  if (cur_player == 0) return false;
  cur_cells[b] = static_cast<int16_t>(e);
  cur_class[b] = BOX_PULLED_ONCE;
  cur_mask[b] = start_cell_mask[e];
  return true;
}

bool reorder_test(int32_t s) {
  const int32_t skip_box = path_class_after[s] == BOX_PULLED_ONCE ? path_box[s] : -1;
  core_init_state();
  for (int32_t t = path_length - 1; t >= 0; --t) {
    if (search_must_stop()) return false;
    if (t == s || path_box[t] == skip_box) continue;
    if (!replay_step(t)) return false;
    reseat_player_off_parked();
  }
  if (!replay_step(s)) return false;
  zone_fill_cleared(hard_map, fill_mark, cur_player);
  return fill_mark[player_start_zone] != 0;
}

void widen_plan_rows() {
  const int32_t n = box_count;
  for (int32_t c = 0; c < cell_count; ++c)
    walls_only[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  // Where each start cell's box can be pushed on the empty board, found once for all
  // entries: which start cells each of them can serve as well.
  static bool serves[MAX_BOXES][MAX_BOXES];
  for (int32_t j = 0; j < n; ++j) {
    if (search_must_stop()) return;  // one push walk per box: its caller drops the plan
    const int32_t start = box_start_cells[j];
    walls_only[start] = CELL_BOX;
    const int32_t count = generate_pushes(walls_only, push_sides, start, player_start_zone);
    walls_only[start] = CELL_FLOOR;
    bool reach[MAX_CELLS] = {};
    for (int32_t t = 0; t < count; ++t) reach[pull_target_cell[t]] = true;
    for (int32_t i = 0; i < n; ++i) serves[j][i] = reach[box_start_cells[i]];
  }
  for (int32_t e = 0; e < plan_count; ++e) {
    bool widened[MAX_BOXES] = {};
    for (int32_t j = 0; j < n; ++j)
      if (plan_row[e][j] != 0)
        for (int32_t i = 0; i < n; ++i) widened[i] = widened[i] || serves[j][i];
    for (int32_t i = 0; i < n; ++i)
      if (widened[i]) plan_row[e][i] = 1;
  }
}

bool extract_plan() {
  const int32_t n = box_count;
  match_test(final_match, n, 1);

  int32_t length = 0;
  const core_node* child = core_last_slot;
  for (; child->parent != nullptr; child = child->parent) {
    // A path the arrays cannot hold cannot be replayed: no plan from it.
    if (length == PATH_STEPS) {
      path_length = 0;
      plan_count = 0;
      plan_kind = PLAN_NONE;
      return false;
    }
    const core_node* parent = child->parent;
    const int32_t b = child->moved_box;
    path_box[length] = static_cast<int8_t>(b);
    path_from[length] = parent->cell[b];
    path_to[length] = child->cell[b];
    path_player[length] = child->player;
    path_class_before[length] = path_class(parent->box_class[b]);
    path_class_after[length] = path_class(child->box_class[b]);
    ++length;
  }
  path_length = length;
  root_player = child->player;

  core_init_state();
  for (int32_t s = length - 1; s >= 0 && !search_must_stop(); --s) {
    zone_fill_cleared(hard_map, fill_mark, cur_player);
    int32_t sides = 0;
    for (int32_t g = SIDE_UP; g <= SIDE_LEFT; g <<= 1)
      if (fill_mark[path_from[s] + dir_offset_by_bit[g]] != 0) sides |= g;
    path_sides[s] = static_cast<int8_t>(sides);
    replay_step(s);
  }

  plan_count = 0;
  plan_kind = PLAN_NONE;
  // Each reorder test replays the whole path: on a long path with many boxes the tests
  // take seconds, so each replayed step looks at the clock, and a stop leaves no plan.
  for (int32_t s = 0; s < length; ++s)
    if (first_pull_home(s) && (s == 0 || reorder_test(s))) append_entry(s);
  if (plan_count > 0 && !search_must_stop()) {
    plan_kind = PLAN_FIRST_PASS;
    widen_plan_rows();
  }
  if (search_must_stop()) {
    plan_count = 0;
    plan_kind = PLAN_NONE;
    return false;
  }
  if (plan_count > 0) return true;
  if (second_pass == 1) {
    int32_t s = 0;
    while (s < length && phase_board[path_from[s]] != 0) ++s;
    // Every pull started from a start cell: no goal to fall back on, the stage runs
    // without a plan.
    if (s == length) return true;
    append_entry(s);
    plan_kind = PLAN_FALLBACK;
    return true;
  }
  build_exclusion_map();
  return true;
}

}  // namespace thread_a
