#include "thread_a/forward_area.h"
#include "thread_a/stages/phase_one.h"

#include <algorithm>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/region_fills.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_setup.h"
#include "thread_a/side/side_store.h"
#include "thread_a/stages/stage_snapshot.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/stage_targets.h"
#include "thread_a/stages/target_search.h"
#include "thread_a/stages/target_store.h"

namespace thread_a {

int32_t forward_proved_dead;
int32_t stage_count;
int32_t stage_nodes[STAGE_RECORDS];
search_result stage_result[STAGE_RECORDS];

namespace {

// Boxes on every goal but f, then every box that some push could still take off its goal
// removed, again and again: a box left means filling f first would lock it in.
bool filling_locks_other_goals(int32_t f) {
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) phase_board[goal_cells[i]] = CELL_BOX;
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t l = goal_cells[i];
      if (l == f || phase_board[l] != CELL_BOX) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        if (phase_board[l - o] == 0 && phase_board[l - 2 * o] == 0) {
          phase_board[l] = CELL_FLOOR;
          changed = true;
          break;
        }
      }
    }
  }
  bool locked = false;
  for (int32_t i = 0; i < n; ++i)
    if (goal_cells[i] != f && phase_board[goal_cells[i]] == CELL_BOX) locked = true;
  for (int32_t i = 0; i < n; ++i) phase_board[goal_cells[i]] = CELL_FLOOR;
  return locked;
}

// A goal outside the plan whose box would freeze there gets a class: 2 when it is walled or
// dead on all four sides, 1 when filling it first locks another goal's box in.
void classify_goal_entries() {
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t f = goal_cells[i];
    if (plan_cell_map[f] != 0) continue;
    phase_board[f] = CELL_BOX;
    const int32_t frozen = freeze_test(phase_board, f);
    phase_board[f] = CELL_FLOOR;
    if (frozen != 2) continue;
    int32_t closed = 0;
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t e = f + dir_offset[d];
      if (phase_board[e] != CELL_WALL && dead_map[e] == 0) break;
      ++closed;
    }
    if (closed == 4) goal_entry_class[f] = 2;
    if (filling_locks_other_goals(f)) goal_entry_class[f] = 1;
  }
}

// Stepping back, per stage of the line of committed stages (indexed by the stages committed
// before it, in a ring like the stage starts): the arrival positions it has committed and
// that proved dead ends, and the one it committed last.
int32_t line_passed_count[STAGE_SNAPSHOT_SLOTS];
uint64_t line_passed[STAGE_SNAPSHOT_SLOTS][PASSED_ARRIVALS];
uint64_t line_commit[STAGE_SNAPSHOT_SLOTS];

// The side search's forward roots are tagged with step-log lengths, so roots of undone
// stages would name steps that are no longer logged: it starts again from the level's
// start, and the next update adds the roots of the stages still committed.
void restart_side_search() {
  const int32_t logged = step_log_count;
  step_log_count = 0;
  analyse_position(board, player_start);
  side_search_state = SIDE_SEARCH_OFF;
  side_setup_offered = false;
  side_setup();
  step_log_count = logged;
}

// After stage `line` found nothing: undoes the stage before it, which then runs again and
// commits its next accepted arrival. False when the knob's bounds (or the clock) say no.
bool step_back(int32_t& line, int32_t furthest, int32_t& left) {
  const int32_t depth = std::min(forward_configuration.step_back_depth, STAGE_SNAPSHOT_SLOTS - 1);
  if (left <= 0 || line == 0 || line - 1 < furthest - depth || search_must_stop()) return false;
  const int32_t back = (line - 1) % STAGE_SNAPSHOT_SLOTS;
  if (line_passed_count[back] >= PASSED_ARRIVALS) return false;
  line_passed[back][line_passed_count[back]++] = line_commit[back];
  --left;
  --line;
  restore_stage_start(line);
  // Roots only up to the restored log are still good: then the side search keeps its work.
  if (side_search_state == SIDE_SEARCH_ACTIVE && side_synced_steps > step_log_count) {
    restart_side_search();
    restore_stage_start(line);
  }
  return true;
}

}  // namespace

void start_thread_a() {
  clear_forward_arena();
  forward_proved_dead = 0;
  side_search_state = SIDE_SEARCH_OFF;
  side_setup_offered = false;
  bidi_node_count = 0;
  step_log_count = 0;
  core_node_count = 0;
  target_node_count = 0;
}

void write_stage_tables() {
  const int32_t n = box_count;
  for (int32_t c = 0; c < cell_count; ++c) {
    goal_entry_class[c] = 0;
    target_dead_map[c] = dead_map[c];
    target_cell_mask[c] = goal_mask[c];
    target_board[c] = phase_board[c];
    plan_cell_map[c] = 0;
  }
  for (int32_t i = 0; i < n; ++i) {
    target_box_cells[i] = box_start_cells[i];
    phase_board[box_start_cells[i]] = CELL_FLOOR;
  }
  target_player = player_start_zone;
  target_box_count = n;
  target_mode = plan_kind;
  target_count = plan_count;
  for (int32_t e = 0; e < plan_count; ++e) {
    target_cells[e] = plan_cell[e];
    // With one or two boxes left there is room to arrive from any side.
    target_sides[e] = plan_kind == PLAN_FIRST_PASS && n <= 2 ? 15 : plan_sides[e];
    for (int32_t j = 0; j < n; ++j) target_allowed[e][j] = plan_row[e][j];
    if (plan_kind == PLAN_FIRST_PASS) plan_cell_map[plan_cell[e]] = 1;
  }
  classify_goal_entries();
}

search_result phase_one() {
  plan_count = 0;
  plan_kind = PLAN_NONE;
  target_count = 0;
  target_mode = TARGETS_NONE;
  step_log_count = 0;
  step_log_overflow = 0;
  stage_count = 0;
  // The analysis answers 0 for a dead start, STATUS_SOLVED when every box is on a goal.
  const int32_t a = analyse_position(board, player_start, forward_configuration.order_seed,
                                     forward_configuration.order_whole != 0);
  if (a != 1) {
    if (a == 0) forward_proved_dead = 1;
    return a == STATUS_SOLVED ? search_result::solved : search_result::queue_empty;
  }
  side_setup();
  search_result r = plan_search(0, 0);
  if (r != search_result::solved) return r;
  passed_arrival_count = 0;
  bool stepping = forward_configuration.step_backs > 0;
  int32_t line = 0;      // stages committed on the current line
  int32_t furthest = 0;  // the most there have been
  int32_t left = forward_configuration.step_backs;
  line_passed_count[0] = 0;
  for (;;) {
    if (box_count == 0) return search_result::solved;
    const int32_t slot = line % STAGE_SNAPSHOT_SLOTS;
    if (stepping) {
      save_stage_start(line);
      passed_arrival_count = line_passed_count[slot];
      std::copy(line_passed[slot], line_passed[slot] + passed_arrival_count, passed_arrivals);
    }
    // The committed stages become forward roots of the side search.
    if (box_count > 4 && side_setup() == search_result::solved) return search_result::solved;
    write_stage_tables();
    forward_activity.store(ACTIVITY_TARGET_STAGE + ACTIVITY_STAGE * (stage_count + 1),
                           std::memory_order_relaxed);
    eval_count = 0;
    eval_count_single = 0;
    r = run_target_search();
    passed_arrival_count = 0;
    if (stage_count < STAGE_RECORDS) {
      stage_nodes[stage_count] = target_node_count;
      stage_result[stage_count] = r;
    }
    ++stage_count;
    if (r == search_result::solved) {
      if (stepping) {
        line_commit[slot] = committed_arrival;
        ++line;
        furthest = std::max(furthest, line);
        line_passed_count[line % STAGE_SNAPSHOT_SLOTS] = 0;
      }
      continue;
    }
    if (r == search_result::stopped || !stepping || !step_back(line, furthest, left)) return r;
  }
}

}  // namespace thread_a
