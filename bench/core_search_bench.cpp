// Nodes stored per second by thread A's core search on a fixed set of levels.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/plan/core_search.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/stages/phase_one.h"

#include "search_timing.h"

using namespace thread_a;

namespace {

// Thread A's first plan search on the level.
bool prepare_core_search() {
  prepare_searches();
  start_thread_a();
  if (analyse_position(board, player_start) != 1) return false;
  prepare_plan_search();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
  return true;
}

void BM_CoreSearch(benchmark::State& state, const char* file) {
  // The status counter shows the search result's code.
  auto search = [] { return static_cast<int32_t>(core_search()); };
  time_search(state, file, prepare_core_search, search, [] { return core_node_count; });
  state.counters["plan_entries"] = plan_count;
}

}  // namespace

// 17, 35 and 61 boxes; two small levels.
BENCHMARK_CAPTURE(BM_CoreSearch, sokoban_jr2_003, "sokoban_jr2_003.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoreSearch, sokoban_jr2_010, "sokoban_jr2_010.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoreSearch, sokoban_jr2_023, "sokoban_jr2_023.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoreSearch, microban_109, "microban_109.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CoreSearch, microban_137, "microban_137.txt")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
