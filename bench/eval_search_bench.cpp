// Evaluation searches per second, on the arrivals that thread A's stages accepted on a
// fixed set of levels: the position at the end of every committed stage. On a level whose
// first stage takes long to commit, arrivals kept from a run of its phase 1 stand in.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/common/step_log.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/stages/eval_corral.h"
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

// Arrivals kept from a run of phase 1 (bench/arrival_capture.cpp): one line each, the
// player's cell, the box cells and, after a |, cells that stand as walls there; lines
// starting with # are comments.
std::vector<arrival> kept_arrivals(const char* level, const char* kept) {
  std::vector<arrival> arrivals;
  if (!load_bench_level(read_bench_level(bench_level_path(level)))) return arrivals;
  prepare_searches();
  start_thread_a();
  std::vector<int32_t> empty(board, board + cell_count);
  for (int32_t& c : empty) c = c == CELL_BOX ? CELL_FLOOR : c;
  std::istringstream in(read_bench_level(bench_level_path(kept)));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream cells(line);
    arrival a{empty, 0};
    cells >> a.player;
    std::string word;
    int32_t code = CELL_BOX;
    while (cells >> word) {
      if (word == "|")
        code = CELL_WALL;
      else
        a.cells[std::stoi(word)] = code;
    }
    arrivals.push_back(std::move(a));
  }
  return arrivals;
}

void run_arrivals(benchmark::State& state, const std::vector<arrival>& arrivals) {
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  int64_t searches = 0, nodes = 0, passed = 0, corral_searches = 0;
  // What one pass found, search by search: a change that keeps the behaviour keeps it.
  uint64_t digest = 1469598103934665603ull;
  auto mix = [&digest](int64_t v) {
    digest ^= static_cast<uint64_t>(v);
    digest *= 1099511628211ull;
  };
#ifdef PUSHSOLVE_FILL_COUNT
  const int64_t cells_before = zone_fill_cells;
#endif
  bool first = true;
  for (auto _ : state) {
    for (const arrival& a : arrivals) {
      if (analyse_position(a.cells.data(), a.player) != 1) continue;
      const search_result r = run_eval_search();
      passed += r == search_result::solved ? 1 : 0;
      nodes += core_node_count;
      corral_searches += ev_corral_generation;
      ++searches;
      if (first) {
        mix(static_cast<int64_t>(r));
        mix(core_node_count);
        mix(ev_corral_generation);
      }
    }
    first = false;
  }
  state.counters["searches"] =
      benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
  state.counters["nodes"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["corral_searches_per_search"] =
      searches > 0 ? static_cast<double>(corral_searches) / static_cast<double>(searches) : 0.0;
  // The low 32 bits, which a double holds exactly.
  state.counters["digest"] = static_cast<double>(digest & 0xffffffffu);
#ifdef PUSHSOLVE_FILL_COUNT
  state.counters["fill_cells_per_node"] =
      nodes > 0 ? static_cast<double>(zone_fill_cells - cells_before) / static_cast<double>(nodes)
                : 0.0;
#endif
  state.counters["nodes_per_search"] =
      searches > 0 ? static_cast<double>(nodes) / static_cast<double>(searches) : 0.0;
  state.counters["passed"] =
      searches > 0 ? static_cast<double>(passed) / static_cast<double>(searches) : 0.0;
  state.counters["arrivals"] = static_cast<double>(arrivals.size());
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
  run_arrivals(state, arrivals);
}

void BM_EvalSearchKept(benchmark::State& state, const char* level, const char* kept) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) {
    state.SkipWithError("working areas not available");
    return;
  }
  const std::vector<arrival> arrivals = kept_arrivals(level, kept);
  if (arrivals.empty()) {
    state.SkipWithError("level missing or not accepted");
    return;
  }
  run_arrivals(state, arrivals);
}

}  // namespace

// 17 and 35 boxes, and a small level.
BENCHMARK_CAPTURE(BM_EvalSearch, sokoban_jr2_003, "sokoban_jr2_003.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvalSearch, sokoban_jr2_010, "sokoban_jr2_010.txt")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EvalSearch, microban_137, "microban_137.txt")
    ->Unit(benchmark::kMillisecond);
// 44 boxes in a diagonal of narrow passages, where corral searches fill the most.
BENCHMARK_CAPTURE(BM_EvalSearchKept, microban2_131, "microban2_131.txt",
                  "microban2_131_arrivals.txt")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
