#include "analysis/position_analysis.h"
// STUB
int32_t phase_board[MAX_CELLS];
int32_t box_count;
int32_t box_start_cells[MAX_BOXES];
int32_t goal_cells[MAX_BOXES];
int32_t player_start_zone;
uint64_t goal_mask[MAX_CELLS];
uint64_t start_cell_mask[MAX_CELLS];
int32_t dead_map[MAX_CELLS];
int32_t analysis_matrix[64 * 64];
int32_t analyse_position(const int32_t*, int32_t) { return 0; }
