// Nodes stored per second by thread B's general search on a fixed set of levels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/solve_driver.h"
#include "thread_b/general_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

namespace {

std::string read_level_file(const std::string& name) {
  std::ifstream in(std::string(PUSHSOLVE_SOURCE_DIR) + "/bench/levels/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


// The driver's preparation of thread B's inputs; false when the level is not accepted.
bool prepare_thread_b(const std::string& text) {
  std::memset(level_text, 0, sizeof level_text);
  std::memcpy(level_text, text.data(), std::min<size_t>(text.size(), LEVEL_TEXT_BYTES));
  level_status = read_level();
  if (level_status != STATUS_OK) return false;
  prepare_searches();
  clear_reverse_arena();
  room_mode = 0;
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
  return true;
}

void BM_GeneralSearch(benchmark::State& state, const char* file) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) {
    state.SkipWithError("working areas not available");
    return;
  }
  const std::string text = read_level_file(file);
  if (text.empty()) {
    state.SkipWithError("level file missing");
    return;
  }
  int64_t stored = 0;
  int32_t status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ready = prepare_thread_b(text);
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("level not accepted");
      return;
    }
    status = general_search();
    stored += node_count;
  }
  clear_reverse_arena();
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(stored),
                                               benchmark::Counter::kIsRate);
  state.counters["nodes_per_run"] = benchmark::Counter(static_cast<double>(stored),
                                                       benchmark::Counter::kAvgIterations);
  state.counters["status"] = status;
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
