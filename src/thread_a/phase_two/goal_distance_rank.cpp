/*
 * Ranks the cells a box may start from by their summed distance to all goals. One fill per goal
 * adds to the sums, then the smallest sum is subtracted and the rest scaled by the largest
 * remainder. Until that subtraction, a sum of 0 marks a cell to leave out.
 */
#include "thread_a/phase_two/goal_distance_rank.h"

#include <climits>
#include <cstdint>

#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "thread_a/phase_two/phase_two_store.h"

namespace thread_a {

namespace {

int32_t walls_only[MAX_CELLS];
int32_t distance[MAX_CELLS];

}  // namespace

void compute_goal_distance_rank() {
  for (int32_t c = 0; c < MAX_CELLS; ++c) goal_distance_rank[c] = rank_level8[c] = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    walls_only[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  for (int32_t g = 0; g < box_count; ++g) {
    distance_fill(walls_only, distance, goal_cells[g]);
    for (int32_t c = 0; c < cell_count; ++c)
      if (start_cell_mask[c] != 0) goal_distance_rank[c] += distance[c];
  }
  int32_t lo = INT_MAX;
  for (int32_t c = 0; c < cell_count; ++c)
    if (goal_distance_rank[c] != 0 && goal_distance_rank[c] < lo) lo = goal_distance_rank[c];
  int32_t hi = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (goal_distance_rank[c] == 0) continue;
    goal_distance_rank[c] -= lo;
    if (goal_distance_rank[c] > hi) hi = goal_distance_rank[c];
  }
  for (int32_t c = 0; c < cell_count; ++c) {
    // With hi = 30, a remainder of 15 gives 3.75 and so rank 3, while 28 to 30 all give rank 7.
    // The test for 0 avoids a division by zero.
    const int32_t r =
        hi == 0 ? 0 : static_cast<int32_t>(goal_distance_rank[c] * 7.5 / hi);
    goal_distance_rank[c] = r < 7 ? r : 7;
  }
}

}  // namespace thread_a
