#include "thread_a/plan/one_axis_push_map.h"

#include <cstring>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/single_box_walks.h"

namespace thread_a {

int32_t one_axis_push_map[MAX_CELLS];

void build_one_axis_push_map() {
  const size_t bytes = sizeof(int32_t) * static_cast<size_t>(cell_count);
  std::memset(one_axis_push_map, 0, bytes);
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) phase_board[box_start_cells[i]] = 0;
  int32_t sides[MAX_CELLS];
  // One push walk per goal over the whole board: with many goals on a large board the
  // clock is read between them, and a stop leaves the map part made.
  for (int32_t i = 0; i < n && !search_must_stop(); ++i) {
    const int32_t g = goal_cells[i];
    phase_board[g] = CELL_BOX;
    generate_pushes(phase_board, sides, g, player_start_zone);
    phase_board[g] = 0;
    const bool horizontal = (push_sides_used & (SIDE_RIGHT | SIDE_LEFT)) != 0;
    const bool vertical = (push_sides_used & (SIDE_UP | SIDE_DOWN)) != 0;
    if (horizontal && vertical) continue;
    for (int32_t c = 0; c < cell_count; ++c) {
      if (sides[c] != 0) one_axis_push_map[c] = 1;
    }
  }
  for (int32_t i = 0; i < n; ++i) phase_board[box_start_cells[i]] = CELL_BOX;
}

}  // namespace thread_a
