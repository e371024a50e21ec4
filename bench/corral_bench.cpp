// Corral tests per second of thread A's corral test, per instance, on the pushes
// of fixed positions: the start of a level and the positions of a fixed walk of single
// pushes from it. Each pass over a level's pushes starts from an empty table, as a target
// search pass does; verdicts found within the pass are reused. "fencing" runs only the
// pushes that leave free floor next to the pushed box out of the player's reach, the ones
// that can start a search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "bench_levels.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/stages/eval_corral.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/target_corral.h"

using namespace thread_a;

namespace {

constexpr int32_t WALK_STEPS = 80;

// One push to test: the board and boxes after it, the pushed box's cell, the player's zone
// and reach.
struct corral_case {
  std::vector<int32_t> board;
  std::vector<int32_t> reach;
  std::vector<int32_t> boxes;
  int32_t cell;
  int32_t zone;
  bool fencing;
};

// Reads and analyses the level (its globals stay set for the tests) and lists the pushes
// of the start and of a walk that takes one push in each position, chosen by a fixed
// sequence of numbers. Pushes onto dead cells and pushes that freeze a box off its goal are
// left out, as every caller leaves them out before its corral test.
bool make_cases(const std::string& text, std::vector<corral_case>& cases) {
  if (!load_bench_level(text)) return false;
  if (analyse_position(board, player_start) != 1) return false;
  const int32_t n = box_count;
  std::vector<int32_t> b(phase_board, phase_board + cell_count);
  std::vector<int32_t> boxes(box_start_cells, box_start_cells + n);
  std::vector<int32_t> reach(cell_count), after(cell_count);
  int32_t player = player_start_zone;
  uint32_t random = 12345;
  for (int32_t step = 0; step < WALK_STEPS; ++step) {
    zone_fill_cleared(b.data(), reach.data(), player);
    std::vector<std::pair<int32_t, int32_t>> legal;  // box, direction
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = boxes[i];
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        const int32_t t = x - o;
        if (reach[x + o] == 0 || b[t] != 0 || goal_mask[t] == 0) continue;
        b[x] = 0;
        b[t] = CELL_BOX;
        boxes[i] = t;
        if (freeze_test(b.data(), t) != 1) {
          corral_case c;
          c.zone = zone_fill_cleared(b.data(), after.data(), x);
          c.board = b;
          c.reach = after;
          c.boxes = boxes;
          c.cell = t;
          c.fencing = false;
          for (int32_t k = 0; k < 8; ++k) {
            const int32_t e = t + neighbour8_offset[k];
            if (b[e] == 0 && after[e] == 0) c.fencing = true;
          }
          cases.push_back(std::move(c));
          legal.emplace_back(i, d);
        }
        b[t] = 0;
        b[x] = CELL_BOX;
        boxes[i] = x;
      }
    }
    if (legal.empty()) break;
    random = random * 1103515245u + 12345u;
    const auto [i, d] = legal[(random >> 8) % legal.size()];
    const int32_t x = boxes[i];
    b[x] = 0;
    boxes[i] = x - dir_offset[d];
    b[boxes[i]] = CELL_BOX;
    player = x;
  }
  // Every instance reads the same dead-cell table.
  for (int32_t c = 0; c < cell_count; ++c) target_cell_mask[c] = push_cell_mask[c] = goal_mask[c];
  return true;
}

// Lays one case out as the board and boxes that instance I reads.
template <class I>
void lay_out(const corral_case& c) {
  const size_t bytes = sizeof(int32_t) * c.board.size();
  const int32_t n = static_cast<int32_t>(c.boxes.size());
  if constexpr (std::is_same_v<I, ts_corral>) {
    std::memcpy(target_board, c.board.data(), bytes);
    for (int32_t i = 0; i < n; ++i) target_box_cells[i] = c.boxes[i];
    target_box_count = n;
  } else if constexpr (std::is_same_v<I, ev_corral>) {
    std::memcpy(hard_map, c.board.data(), bytes);
    for (int32_t i = 0; i < n; ++i) {
      cur_cells[i] = static_cast<int16_t>(c.boxes[i]);
      cur_class[i] = BOX_FREE;
    }
  } else {
    std::memcpy(bidi_board, c.board.data(), bytes);
    for (int32_t i = 0; i < n; ++i) bidi_box_cells[i] = c.boxes[i];
    bidi_box_count = n;
  }
}

template <class I>
void reset_instance() {
  if constexpr (std::is_same_v<I, ts_corral>) ts_corral_reset();
  if constexpr (std::is_same_v<I, ev_corral>) ev_corral_reset();
  if constexpr (std::is_same_v<I, bd_corral>) bd_corral_reset();
  if constexpr (std::is_same_v<I, side_corral>) side_corral_reset();
}

template <class I>
void BM_CorralCheck(benchmark::State& state, const char* file, bool fencing_only) {
  if (arenas_ready != 1 && reserve_working_areas() != 1) {
    state.SkipWithError("working areas not available");
    return;
  }
  const std::string text = read_bench_level(bench_level_path(file));
  std::vector<corral_case> all;
  if (text.empty() || !make_cases(text, all)) {
    state.SkipWithError("level missing or not accepted");
    return;
  }
  std::vector<corral_case> cases;
  for (corral_case& c : all) {
    if (!fencing_only || c.fencing) cases.push_back(std::move(c));
  }
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);

  int64_t tests = 0, dead = 0, searches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    reset_instance<I>();
    state.ResumeTiming();
    for (const corral_case& c : cases) {
      lay_out<I>(c);
      if (corral_test<I>::check(c.cell, c.zone, c.reach.data()) == corral_answer::dead) ++dead;
    }
    tests += static_cast<int64_t>(cases.size());
    searches += I::generation;
  }
  reset_instance<I>();
  state.counters["tests"] = benchmark::Counter(static_cast<double>(tests),
                                               benchmark::Counter::kIsRate);
  state.counters["per_pass"] = static_cast<double>(cases.size());
  state.counters["searches_per_pass"] =
      benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kAvgIterations);
  state.counters["dead_per_pass"] =
      benchmark::Counter(static_cast<double>(dead), benchmark::Counter::kAvgIterations);
}

// One benchmark function per instance, named for it.
void BM_TargetSearch(benchmark::State& s, const char* f, bool fencing) {
  BM_CorralCheck<ts_corral>(s, f, fencing);
}
void BM_Evaluation(benchmark::State& s, const char* f, bool fencing) {
  BM_CorralCheck<ev_corral>(s, f, fencing);
}
void BM_Phase2(benchmark::State& s, const char* f, bool fencing) {
  BM_CorralCheck<bd_corral>(s, f, fencing);
}
void BM_SideSearch(benchmark::State& s, const char* f, bool fencing) {
  BM_CorralCheck<side_corral>(s, f, fencing);
}

}  // namespace

#define CORRAL_BENCH(function, level)                                                   \
  BENCHMARK_CAPTURE(function, level##_all, #level ".txt", false)                        \
      ->Unit(benchmark::kMicrosecond);                                                  \
  BENCHMARK_CAPTURE(function, level##_fencing, #level ".txt", true)                     \
      ->Unit(benchmark::kMicrosecond)

// A small 4-box level, a 16-box and a 30-box level with rooms, and 44 boxes in a diagonal
// of narrow passages.
CORRAL_BENCH(BM_TargetSearch, boxoban_medium_005);
CORRAL_BENCH(BM_TargetSearch, microban_144);
CORRAL_BENCH(BM_TargetSearch, sokoban_jr1_057);
CORRAL_BENCH(BM_TargetSearch, microban2_131);
CORRAL_BENCH(BM_Evaluation, microban_144);
CORRAL_BENCH(BM_Evaluation, sokoban_jr1_057);
CORRAL_BENCH(BM_Phase2, microban_144);
CORRAL_BENCH(BM_Phase2, sokoban_jr1_057);
CORRAL_BENCH(BM_SideSearch, microban_144);
CORRAL_BENCH(BM_SideSearch, sokoban_jr1_057);

BENCHMARK_MAIN();
