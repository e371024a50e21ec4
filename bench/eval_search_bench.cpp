// Evaluation searches per second, on the arrivals that thread A's stages accepted on a
// fixed set of levels: the position at the end of every committed stage.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/solve_driver.h"
#include "thread_a/common/step_log.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/stages/eval_search.h"
#include "thread_a/stages/phase_one.h"

#include "bench_levels.h"

using namespace thread_a;

namespace {

struct arrival {
  std::vector<int32_t> cells;  // the board after the stage
  int32_t player;
};

// Runs phase 1 once and keeps the position after each committed stage.
std::vector<arrival> stage_arrivals(const char* file) {
  std::vector<arrival> arrivals;
  if (!load_bench_level(read_bench_level(bench_level_path(file)))) return arrivals;
  prepare_searches();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
  phase_one();
  std::vector<int32_t> position(board, board + cell_count);
  const int32_t logged = step_log_count < STEP_LOG_SLOTS ? step_log_count : STEP_LOG_SLOTS;
  for (int32_t i = 0; i < logged; ++i) {
    position[step_log_from[i]] = CELL_FLOOR;
    position[step_log_to[i]] = CELL_BOX;
    if (step_log_checkpoint[i] == 1) arrivals.push_back({position, step_log_player[i]});
  }
  return arrivals;
}

void BM_EvalSearch(benchmark::State& state, const char* file) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) {
    state.SkipWithError("working areas not available");
    return;
  }
  const std::vector<arrival> arrivals = stage_arrivals(file);
  if (arrivals.empty()) {
    state.SkipWithError("no stage was committed");
    return;
  }
  int64_t searches = 0, nodes = 0, passed = 0;
  for (auto _ : state) {
    for (const arrival& a : arrivals) {
      if (analyse_position(a.cells.data(), a.player) != 1) continue;
      passed += run_eval_search() == search_result::solved ? 1 : 0;
      nodes += core_node_count;
      ++searches;
    }
  }
  state.counters["searches"] =
      benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
  state.counters["nodes_per_search"] =
      searches > 0 ? static_cast<double>(nodes) / static_cast<double>(searches) : 0.0;
  state.counters["passed"] =
      searches > 0 ? static_cast<double>(passed) / static_cast<double>(searches) : 0.0;
  state.counters["arrivals"] = static_cast<double>(arrivals.size());
}

}  // namespace

// 17 and 35 boxes, and a small level.
BENCHMARK_CAPTURE(BM_EvalSearch, sokoban_jr2_003, "sokoban_jr2_003.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvalSearch, sokoban_jr2_010, "sokoban_jr2_010.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvalSearch, microban_137, "microban_137.txt")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
