#include "thread_b/goal_room_search.h"
// STUB: to be replaced.
int32_t goal_room_search() { return 9; }
