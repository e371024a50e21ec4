#include "thread_a/stages/stage_targets.h"

namespace thread_a {

int32_t target_mode;
int32_t target_player;
int32_t target_count;
int32_t target_cells[MAX_BOXES];
int32_t target_sides[MAX_BOXES];
int32_t target_allowed[MAX_BOXES][MATCH_COLUMNS];
int32_t plan_cell_map[MAX_CELLS];
int32_t goal_entry_class[MAX_CELLS];
int32_t target_dead_map[MAX_CELLS];
int32_t arrivals_to_pass;
int32_t eval_count;
int32_t eval_count_single;

}  // namespace thread_a
