// Nodes stored per second by thread A's core search on a fixed set of levels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "plan/core_search.h"
#include "plan/core_store.h"
#include "plan/plan_extraction.h"
#include "plan/plan_search.h"
#include "run/solve_driver.h"

namespace {

std::string read_level_file(const std::string& name) {
  std::ifstream in(std::string(PUSHSOLVE_SOURCE_DIR) + "/bench/levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool prepare_core_search(const std::string& text) {
  std::memset(level_text, 0, sizeof level_text);
  std::memcpy(level_text, text.data(), std::min<size_t>(text.size(), LEVEL_TEXT_BYTES));
  level_status = read_level();
  if (level_status != STATUS_OK) return false;
  prepare_searches();
  if (analyse_position(board, player_start) != 1) return false;
  prepare_plan_search();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
  return true;
}

void BM_CoreSearch(benchmark::State& state, const char* file) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) {
    state.SkipWithError("working areas not available");
    return;
  }
  const std::string text = read_level_file(file);
  int64_t stored = 0;
  int32_t status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ready = prepare_core_search(text);
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("level not accepted");
      return;
    }
    status = core_search();
    stored += core_node_count;
  }
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(stored),
                                               benchmark::Counter::kIsRate);
  state.counters["nodes_per_run"] = benchmark::Counter(static_cast<double>(stored),
                                                       benchmark::Counter::kAvgIterations);
  state.counters["status"] = status;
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
