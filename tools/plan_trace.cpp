// Developer tool: runs the analysis, the goal zones and the core search on a level and
// prints the result, the node count, the time and the plan as grids.
//   plan_trace LEVELFILE [SECONDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "analysis/goal_zones.h"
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

#include "level_file.h"

using namespace thread_a;

namespace {

// One grid of the level: walls '#', the cell's own character from show(c) elsewhere.
template <typename Show>
void print_grid(const char* title, Show show) {
  std::printf("%s\n", title);
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t c = 0; c < board_width; ++c) {
      // Cells are numbered row by row: with board_width 10, row 2 and column 3 give cell 23. The
      // printing code below undoes this with / and % (23 / 10 = 2, 23 % 10 = 3).
      const int32_t cell = r * board_width + c;
      std::putchar(phase_board[cell] == CELL_WALL ? '#' : show(cell));
    }
    std::putchar('\n');
  }
}

// Entries count from 0 but marks from '1': e = 0 gives '1', 8 gives '9', 9 gives 'a' and 34 gives
// 'z'. The marks are digits or letters only up to e = 34.
char entry_mark(int32_t e) { return e < 9 ? static_cast<char>('1' + e) : static_cast<char>('a' + e - 9); }

void print_path() {
  std::printf("goal path, last pull first (box: from -> to, class before -> after):\n");
  for (int32_t s = 0; s < path_length; ++s)
    std::printf("  %3d  box %2d: (%d,%d) -> (%d,%d)  %d -> %d  sides %d\n", s, path_box[s],
                path_from[s] / board_width, path_from[s] % board_width,
                path_to[s] / board_width, path_to[s] % board_width, path_class_before[s],
                path_class_after[s], path_sides[s]);
}

void print_plan() {
  std::printf("plan kind %d, %d entries\n", plan_kind, plan_count);
  print_grid("entries in plan order (1, 2, ...; 'o' start cell, '.' goal):", [](int32_t c) {
    // The order of the tests decides what a cell shows: an entry mark hides the 'o' of a box, and
    // 'o' hides the '.' of a goal. If two entries held the same cell, the earlier one would show.
    for (int32_t e = 0; e < plan_count; ++e)
      if (plan_cell[e] == c) return entry_mark(e);
    if (phase_board[c] == CELL_BOX) return 'o';
    return goal_map[c] != 0 ? '.' : ' ';
  });
  for (int32_t e = 0; e < plan_count; ++e) {
    // The sides are a bit set, and each %s prints one letter or nothing, so SIDE_UP and SIDE_LEFT
    // together print "ul".
    const int32_t s = plan_sides[e];
    std::printf("entry %c: cell (%d,%d) sides %s%s%s%s\n", entry_mark(e),
                plan_cell[e] / board_width, plan_cell[e] % board_width, s & SIDE_UP ? "u" : "",
                s & SIDE_RIGHT ? "r" : "", s & SIDE_DOWN ? "d" : "", s & SIDE_LEFT ? "l" : "");
    print_grid("  allowed start cells ('A'), other start cells ('o'):", [e](int32_t c) {
      // Column j of plan_row stands for the start cell box_start_cells[j]. Start cells are tested
      // first, so an entry whose own cell is also a start cell shows 'A' or 'o' instead of '*'.
      for (int32_t j = 0; j < box_count; ++j)
        if (box_start_cells[j] == c) return plan_row[e][j] != 0 ? 'A' : 'o';
      return c == plan_cell[e] ? '*' : ' ';
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plan_trace LEVELFILE [SECONDS]\n");
    return 2;
  }
  if (!read_level_file(argv[1])) return 2;
  const int32_t seconds = argc > 2 ? std::atoi(argv[2]) : 60;
  if (reserve_working_areas() != 1) {
    std::printf("working areas: out of memory\n");
    return 1;
  }
  level_status = read_level();
  if (level_status != STATUS_OK) {
    std::printf("level status %d\n", level_status);
    return 0;
  }
  prepare_searches();
  const int32_t analysis = analyse_position(board, player_start);
  std::printf("boxes %d  goal zones %d  analysis %d\n", box_count, goal_zone_count, analysis);
  if (analysis != 1) return 0;
  stop_flag = STOP_NONE;
  // Widened before the multiplication: 3,000,000 seconds make 3,000,000,000 ms, which is more than
  // an int32_t holds.
  set_deadline_in_ms(static_cast<int64_t>(seconds) * 1000);

  // The time printed covers the thread A setup, the plan preparation and the core search passes,
  // but not the analysis above.
  const auto start = std::chrono::steady_clock::now();
  start_thread_a();
  prepare_plan_search();
  search_result r = core_search();
  // Saved now because the second pass is reported from the same core_node_count, and the two
  // counts are printed separately.
  const int32_t first_nodes = core_node_count;
  // A solved search can still leave plan_kind at PLAN_NONE. Only then is the search run again,
  // with second_pass set beforehand, and its result replaces the first one in r.
  const bool second = plan_kind == PLAN_NONE && r == search_result::solved;
  if (second) {
    second_pass = 1;
    r = core_search();
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("core search: result %d  nodes %d", static_cast<int32_t>(r), first_nodes);
  if (second) std::printf(" + second pass %d", core_node_count);
  std::printf("  path %d  %.3f s\n", path_length, elapsed);
  // Tested on the last pass run, so a second pass that does not solve prints neither path nor
  // plan. A path of more than 40 pulls is left out, but its length is in the line above.
  if (r == search_result::solved) {
    if (path_length <= 40) print_path();
    print_plan();
  }
  release_working_areas();
  return 0;
}
