#include "thread_a/plan/core_search.h"

#include "analysis/position_analysis.h"

namespace thread_a {

int16_t cur_cells[MAX_BOXES];
uint8_t cur_class[MAX_BOXES];
uint64_t cur_mask[MAX_BOXES];
int32_t cur_player;
int32_t hard_map[MAX_CELLS];
int32_t parked_map[MAX_CELLS];
int32_t match_rows[MAX_BOXES * MATCH_COLUMNS];
int32_t match_rows_saved[MAX_BOXES * MATCH_COLUMNS];
int32_t final_match[MAX_BOXES * MATCH_COLUMNS];
int32_t box_reach_map[MAX_CELLS];
int32_t root_player;
int32_t park_blocked_map[MAX_CELLS];
int32_t excluded_start_map[MAX_CELLS];
int32_t second_pass;

void spread_mask(int32_t* matrix, int32_t row, uint64_t mask) {
  const int32_t n = box_count;
  int32_t* r = matrix + row * MATCH_COLUMNS;
  // Bit n-1-j stands for start cell j.
  for (int32_t j = 0; j < n; ++j) r[j] = static_cast<int32_t>((mask >> (n - 1 - j)) & 1u);
}

}  // namespace thread_a
