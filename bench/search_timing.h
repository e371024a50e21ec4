#pragma once
// One timing loop for every search benchmark: the level is prepared outside the timed
// part, the search inside, and the nodes it stored are counted per second and per run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/working_areas.h"
#include "bench_levels.h"

template <typename Prepare, typename Search, typename Nodes>
int32_t time_search(benchmark::State& state, const char* file, Prepare prepare, Search search,
                    Nodes nodes) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) {
    state.SkipWithError("working areas not available");
    return 0;
  }
  const std::string text = read_bench_level(bench_level_path(file));
  if (text.empty()) {
    state.SkipWithError("level file missing");
    return 0;
  }
  int64_t stored = 0;
  int32_t status = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool ready = load_bench_level(text) && prepare();
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("level not accepted");
      return 0;
    }
    status = search();
    stored += nodes();
  }
  state.counters["nodes"] =
      benchmark::Counter(static_cast<double>(stored), benchmark::Counter::kIsRate);
  state.counters["nodes_per_run"] =
      benchmark::Counter(static_cast<double>(stored), benchmark::Counter::kAvgIterations);
  state.counters["status"] = status;
  return status;
}
