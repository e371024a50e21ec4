#include "thread_a/stages/target_expansion.h"

#include <algorithm>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/forward_config.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_steps.h"
#include "thread_a/stages/eval_search.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/stage_targets.h"
#include "thread_a/stages/target_corral.h"
#include "thread_a/stages/target_store.h"

namespace thread_a {

namespace {

// The breadth-first list of one expansion: a cell with the player's zone and the sides of
// the box he reaches there. A cell enters once per new side, so 4 per cell at most.
int32_t list_cell[WALK_ENTRIES];
int32_t list_zone[WALK_ENTRIES];
int32_t list_sides[WALK_ENTRIES];
int32_t visited[MAX_CELLS];
int32_t reach[MAX_CELLS];
int32_t prune_board[MAX_CELLS];
int32_t prune_mark[MAX_CELLS];

int32_t reached_sides(int32_t cell) {
  int32_t sides = 0;
  for (int32_t b = SIDE_UP; b <= SIDE_LEFT; b <<= 1)
    if (reach[cell + dir_offset_by_bit[b]] != 0) sides |= b;
  return sides;
}

// Every arrival of box k on a target it may fill, in list order: go_on when none was
// accepted, else what the evaluation's or the insert's answer means to the stage.
search_result try_arrivals(int32_t k, int32_t count, int32_t from_cell) {
  for (int32_t t = 0; t < target_count; ++t) {
    if (target_allowed[t][k] != 1) continue;
    const int32_t g = target_cells[t];
    const int32_t e = target_sides[t];
    if ((visited[g] & e) == 0 || count <= 1) continue;
    for (int32_t j = 1; j < count; ++j) {
      if (list_cell[j] != g || (list_sides[j] & e) == 0) continue;
      target_player = list_zone[j];
      arrival_verdict r;
      if (target_mode == TARGETS_PLAN) {
        // A box that arrives in plan mode stays for good: a wall to the evaluation.
        target_board[g] = CELL_WALL;
        r = evaluate_arrival(0, 0);
        target_board[g] = CELL_BOX;
      } else {
        target_board[g] = CELL_BOX;
        r = evaluate_arrival(from_cell, g);
      }
      if (r == arrival_verdict::exhausted) return search_result::exhausted;
      if (r == arrival_verdict::stopped) return search_result::stopped;
      if (r == arrival_verdict::accepted) {
        if (side_search_state == SIDE_SEARCH_SOLVED) return search_result::solved;
        const int32_t before = target_box_cells[k];
        target_box_cells[k] = g;
        committed_arrival = arrival_key(target_player);
        // Committed before and undone: the search goes on as past a rejected arrival.
        if (std::find(passed_arrivals, passed_arrivals + passed_arrival_count,
                      committed_arrival) != passed_arrivals + passed_arrival_count) {
          target_box_cells[k] = before;
          target_board[g] = CELL_FLOOR;
          continue;
        }
        if (target_insert(k, target_player) == insert_result::table_full)
          return search_result::node_limit;
        return search_result::solved;
      }
      target_board[g] = CELL_FLOOR;
    }
  }
  return search_result::go_on;
}

}  // namespace

search_result expand_target_box(int32_t k, int32_t player_zone) {
  const int32_t n = target_box_count;
  const int32_t x = target_box_cells[k];
  for (int32_t c = 0; c < cell_count; ++c) visited[c] = 0;
  const int32_t z0 = zone_fill_cleared(target_board, reach, player_zone);
  const int32_t s0 = reached_sides(x);
  list_cell[0] = x;
  list_zone[0] = z0;
  list_sides[0] = s0;
  visited[x] |= s0;
  if (s0 == 0) return search_result::go_on;
  int32_t count = 1;

  target_board[x] = CELL_FLOOR;
  for (int32_t i = 0; i < count; ++i) {
    // Each push is judged with a fill and a corral test: on a large board one box's
    // pushes take long enough to look at the clock every 32 entries.
    if ((i & 31) == 0 && search_must_stop()) {
      target_box_cells[k] = x;
      target_board[x] = CELL_BOX;
      return search_result::stopped;
    }
    const int32_t u = list_cell[i];
    const int32_t s = list_sides[i];
    for (int32_t b = SIDE_UP; b <= SIDE_LEFT; b <<= 1) {
      if ((s & b) == 0) continue;
      const int32_t d = u - dir_offset_by_bit[b];
      if (target_board[d] != 0 || target_cell_mask[d] == 0 || (visited[d] & b) != 0 ||
          goal_entry_class[d] != 0)
        continue;
      target_board[d] = CELL_BOX;
      target_box_cells[k] = d;
      const int32_t z = zone_fill_cleared(target_board, reach, u);
      const int32_t sides = reached_sides(d);
      visited[d] |= sides;
      bool keep = freeze_test(target_board, d) != 1;
      if (keep && target_cell_mask[d] != target_cell_mask[u]) {
        spread_goal_mask(target_match, k, target_cell_mask[d]);
        keep = match_test(target_match, n, 0) != 0;
      }
      if (keep) keep = ts_corral_check(d, z, reach) != corral_answer::dead;
      if (keep) {
        list_cell[count] = d;
        list_zone[count] = z;
        list_sides[count] = sides;
        ++count;
      }
      target_board[d] = CELL_FLOOR;
    }
  }

  const search_result r = try_arrivals(k, count, x);
  if (r != search_result::go_on) return r;

  for (int32_t j = 1; j < count; ++j) {
    const int32_t d = list_cell[j];
    if (target_dead_map[d] == 2) continue;
    target_board[d] = CELL_BOX;
    target_box_cells[k] = d;
    target_insert(k, list_zone[j]);
    target_board[d] = CELL_FLOOR;
  }
  target_box_cells[k] = x;
  target_board[x] = CELL_BOX;
  return search_result::go_on;
}

#ifdef PUSHSOLVE_FILL_COUNT
void (*arrival_seen)() = nullptr;
#endif

arrival_verdict evaluate_arrival(int32_t from_cell, int32_t target_cell) {
#ifdef PUSHSOLVE_FILL_COUNT
  if (arrival_seen != nullptr) arrival_seen();
#endif
  const forward_config& config = forward_configuration;
  const int32_t a0 = analyse_position(target_board, target_player, config.order_seed,
                                      config.order_whole != 0);
  if (a0 == STATUS_SOLVED) return arrival_verdict::accepted;
  if (a0 != 0) {
    const search_result d = run_eval_search();
    if (d == search_result::stopped) return arrival_verdict::stopped;
    if (d == search_result::solved) {
      if (side_search_state == SIDE_SEARCH_SOLVED) return arrival_verdict::accepted;
      const search_result a = plan_search(from_cell, target_cell);
      if (a == search_result::solved) return arrival_verdict::accepted;
      if (a == search_result::stopped) return arrival_verdict::stopped;
      // Nothing found gives the side search its turns; the node limit ends the stage.
      if (a != search_result::queue_empty) return arrival_verdict::exhausted;
    } else {
      prune_target_queue();
    }
  }
  // Two rounds of the side search's turns.
  for (int32_t round = 0; round < 2 && side_search_state == SIDE_SEARCH_ACTIVE; ++round) {
    const search_result turns = side_turns();
    if (turns == search_result::solved) return arrival_verdict::accepted;
    if (turns == search_result::stopped) return arrival_verdict::stopped;
  }
  if (target_mode == TARGETS_PLAN) {
    if (++eval_count > forward_configuration.eval_budget_plan) return arrival_verdict::exhausted;
  } else {
    if (++eval_count_single > forward_configuration.eval_budget_single) return arrival_verdict::exhausted;
  }
  return arrival_verdict::rejected;
}

void prune_target_queue() {
  const core_node* const table = core_slots();
  for (int32_t s = 0; s < EVAL_TABLE_SLOTS && target_queue_head != nullptr; ++s) {
    // Each slot walks the whole queue: with a long queue the clock is read between slots.
    if (search_must_stop()) return;
    const core_node& slot = table[s];
    if (slot.player == 0) continue;
    for (int32_t c = 0; c < cell_count; ++c)
      prune_board[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
    int32_t m = 0;
    for (int32_t i = 0; i < box_count; ++i) {
      if (slot.box_class[i] == BOX_PARKED) continue;
      prune_board[slot.cell[i]] = CELL_BOX;
      ++m;
    }
    zone_fill_cleared(prune_board, prune_mark, slot.player);
    // A queued node whose boxes all stand where the slot's hard boxes stood, with the
    // player in the slot's region, lies in the space the evaluation has searched.
    keep_queued_nodes([&](box_move_node* q) {
      int32_t h = 0;
      if (prune_mark[q->player_zone] != 0)
        for (int32_t i = 0; i < target_box_count; ++i)
          if (prune_board[q->box_cell[i]] == CELL_BOX) ++h;
      return h != m;
    });
  }
}

}  // namespace thread_a
