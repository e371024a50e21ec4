/*
 * Takes level text through loading, search setup and analysis into shared globals, stopping at the
 * first step that fails.
 */
#include "support/thread_a_support.h"

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_support.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/stages/phase_one.h"

using namespace thread_a;

bool prepare_core_problem(const std::string& text) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) return false;
  if (load_level(text) != STATUS_OK) return false;
  prepare_searches();
  start_thread_a();
  if (analyse_position(board, player_start) != 1) return false;
  prepare_plan_search();
  // A stop raised by an earlier test would otherwise carry over; the ten-minute deadline is set
  // last, so preparation uses none of it.
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
  return true;
}
