#pragma once
#include <cstdint>

constexpr int32_t GOAL_ZONE_SLOTS = 100;

// Player regions of the goal configuration from which every box can be pulled off again,
// largest first; each given by its smallest cell.
extern int32_t goal_zone_cells[GOAL_ZONE_SLOTS];
extern int32_t goal_zone_count;
// 1 when some rejected region held more start boxes than it could free goals plus 3.
extern int32_t goal_room_flag;

void find_goal_zones();
