/*
 * Runs the core search once or twice to get a plan and can strike one start column from the plan's
 * rows. prepare_plan_search resets the plan and the shared maps, so it has to come before the
 * first pass. It is not repeated before the second, which relies on the exclusion map the first
 * pass left behind.
 */
#include "thread_a/plan/plan_search.h"

#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "thread_a/forward_config.h"
#include "thread_a/plan/core_search.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/side/side_search_state.h"

namespace thread_a {

namespace {

// Plan rows are indexed by the box's position in box_start_cells, so a cell has to be turned into
// that index; -1 when no box starts there.
int32_t start_column(int32_t cell) {
  for (int32_t j = 0; j < box_count; ++j)
    if (box_start_cells[j] == cell) return j;
  return -1;
}

// Two walls must meet at a right angle: walls above and below alone form a corridor, which does
// not count.
bool in_corner(int32_t m) {
  const int32_t w = board_width;
  auto wall = [](int32_t c) { return phase_board[c] == CELL_WALL; };
  const bool up = wall(m - w), down = wall(m + w), left = wall(m - 1), right = wall(m + 1);
  return (up && left) || (down && left) || (down && right) || (up && right);
}

}  // namespace

void fill_park_blocked_map() {
  for (int32_t c = 0; c < cell_count; ++c)
    park_blocked_map[c] = phase_board[c] != 0 || dead_map[c] != 0 || goal_map[c] != 0 ? 1 : 0;
}

void prepare_plan_search() {
  plan_kind = PLAN_NONE;
  plan_count = 0;
  fill_park_blocked_map();
  for (int32_t c = 0; c < cell_count; ++c) excluded_start_map[c] = 0;
  second_pass = 0;
  root_player = 0;
}

search_result plan_search(int32_t spare_cell, int32_t barred_start) {
  prepare_plan_search();
  search_result r = core_search();
  // -1 turns off both row edits below.
  const int32_t barred = barred_start != 0 ? start_column(barred_start) : -1;
  if (barred >= 0 && plan_kind != PLAN_NONE)
    for (int32_t e = 0; e < plan_count; ++e) plan_row[e][barred] = 0;
  // The side search's own solution also ends the search solved; it needs no second pass.
  if (plan_kind != PLAN_NONE || r != search_result::solved ||
      side_search_state == SIDE_SEARCH_SOLVED || forward_configuration.plan_second_pass == 0)
    return r;
  second_pass = 1;
  r = core_search();
  if (r == search_result::solved && barred >= 0)
    for (int32_t e = 0; e < plan_count; ++e)
      if (plan_cell[e] == spare_cell || in_corner(plan_cell[e])) plan_row[e][barred] = 0;
  return r;
}

}  // namespace thread_a
