#include "analysis/goal_zones.h"

int32_t goal_zone_cells[GOAL_ZONE_SLOTS];
int32_t goal_zone_count;
int32_t goal_room_flag;
// STUB
void find_goal_zones() {}
