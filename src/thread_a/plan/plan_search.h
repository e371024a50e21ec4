#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// 1 on walls, box start cells, dead cells and goals: no box is parked there.
void fill_park_blocked_map();

// Everything a core search on the current problem starts from: no plan, the park-blocked
// map, no excluded start cells, first pass, roots from the goal zones.
void prepare_plan_search();

// One or two core searches for a plan: a second pass runs when the first found a goal
// without any plan entry. barred_start (a start cell, 0 for none) is kept out of the
// plan's rows; on the second pass only for entries on spare_cell or in a corner. The
// result is that of the last core search.
search_result plan_search(int32_t spare_cell, int32_t barred_start);

}  // namespace thread_a
