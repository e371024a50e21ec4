// Nodes stored per second by thread B's general search on a fixed set of levels.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "thread_b/general_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

#include "search_timing.h"

using namespace thread_b;

namespace {

// The driver's preparation of thread B's inputs.
bool prepare_thread_b() {
  prepare_searches();
  clear_reverse_arena();
  room_mode = 0;
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
  return true;
}

void BM_GeneralSearch(benchmark::State& state, const char* file) {
  time_search(
      state, file, prepare_thread_b, [] { return static_cast<int32_t>(general_search()); },
      [] { return node_count; });
  clear_reverse_arena();
  state.counters["steps"] = step_count;
}

}  // namespace

// Solved on the start side; a long corridor level; a level met by the goal side; a small
// 4-box level.
BENCHMARK_CAPTURE(BM_GeneralSearch, microban_036, "microban_036.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneralSearch, microban_109, "microban_109.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneralSearch, microban_137, "microban_137.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GeneralSearch, boxoban_medium_005, "boxoban_medium_005.txt")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
