// Positions stored per second by the feature-space search, to a fixed number of positions,
// on fixed levels.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "base/run_state.h"
#include "base/status_codes.h"
#include "feature_search/feature_search.h"
#include "run/portfolio/solve_driver.h"

#include "search_timing.h"

namespace {

feature_search::search_counts last;

void BM_FeatureSearch(benchmark::State& state, const char* file) {
  time_search(
      state, file,
      [] {
        wall_dead_ends();
        stop_flag = STOP_NONE;
        set_deadline_in_ms(600 * 1000);
        return true;
      },
      [] {
        feature_search::search_config c = feature_search::configuration(0);
        c.node_limit = 100000;
        return feature_search::solve_level(c, size_t{512} << 20, &last);
      },
      [] { return static_cast<int64_t>(last.positions); });
  state.counters["cells"] = last.cells;
  state.counters["best_packing"] = last.best_packing;
}

}  // namespace

// Levels of 41 and 14 boxes of the development set, and Sokoban Jr 2 23 (61 boxes).
BENCHMARK_CAPTURE(BM_FeatureSearch, sven_dev_0001, "sven_dev_0001.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FeatureSearch, sven_dev_0013, "sven_dev_0013.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FeatureSearch, sokoban_jr2_023, "sokoban_jr2_023.txt")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
