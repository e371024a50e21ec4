#include "board/single_box_walks.h"
// STUB
int32_t pull_target_count;
int32_t pull_target_cell[WALK_ENTRIES];
int32_t pull_target_player[WALK_ENTRIES];
int32_t pull_target_sides[WALK_ENTRIES];
int32_t push_sides_used;
int32_t generate_pulls(int32_t*, int32_t*, int32_t, int32_t) { return 1; }
int32_t generate_pushes(int32_t*, int32_t*, int32_t, int32_t) { return 1; }
int32_t push_closure(int32_t*, int32_t*, int32_t, int32_t, int32_t*, int32_t*) { return 0; }
int32_t push_closure_work(int32_t*, int32_t, int32_t, int32_t*, int32_t*) { return 0; }
int32_t pull_closure(int32_t*, int32_t*, int32_t, int32_t, int32_t*, int32_t*) { return 0; }
int32_t pull_closure_scratch(int32_t*, int32_t*, int32_t, int32_t) { return 0; }
