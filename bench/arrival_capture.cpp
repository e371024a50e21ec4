// Writes the first arrivals that thread A's phase 1 judges on a level, for the evaluation
// benchmark to replay: one line each, the player's cell, the box cells and, after a |, the
// cells that stand as walls there but not in the level (a box that arrived in plan mode),
// as cell indices of the level as read. Built in measuring builds only (PUSHSOLVE_FILL_COUNT).
//   arrival_capture LEVELFILE COUNT STRIDE > ARRIVALS
// keeps every STRIDE-th of the first COUNT * STRIDE arrivals.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/stages/phase_one.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/stage_targets.h"
#include "thread_a/stages/target_expansion.h"

#include "bench_levels.h"

namespace {

int32_t wanted = 0, stride = 1, seen = 0;
std::vector<std::string> lines;

void keep_arrival() {
  if (seen++ % stride != 0) return;
  std::string line = std::to_string(thread_a::target_player);
  for (int32_t c = 0; c < cell_count; ++c)
    if (thread_a::target_board[c] == CELL_BOX) line += " " + std::to_string(c);
  line += " |";
  for (int32_t c = 0; c < cell_count; ++c)
    if (thread_a::target_board[c] == CELL_WALL && board[c] != CELL_WALL)
      line += " " + std::to_string(c);
  lines.push_back(line);
  if (static_cast<int32_t>(lines.size()) >= wanted) stop_flag = STOP_NOW;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: arrival_capture LEVELFILE COUNT STRIDE\n");
    return 2;
  }
  wanted = std::atoi(argv[2]);
  stride = std::atoi(argv[3]);
  if (wanted < 1 || stride < 1 || reserve_working_areas() != 1) return 2;
  if (!load_bench_level(read_bench_level(argv[1]))) return 1;
  prepare_searches();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  thread_a::arrival_seen = keep_arrival;
  thread_a::start_thread_a();
  thread_a::phase_one();
  std::printf("# %d arrivals: player, box cells | added walls\n", static_cast<int32_t>(lines.size()));
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}
