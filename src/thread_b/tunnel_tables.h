#pragma once
#include <cstdint>

#include "board/board_model.h"

namespace thread_b {

// 1 on corridor cells where a box may not stop.
extern int32_t tunnel_mark[MAX_CELLS];
// For a corridor mouth, the first cell along the corridor where a box may stop; else 0.
extern int32_t tunnel_exit[MAX_CELLS];

void build_tunnel_tables();

}  // namespace thread_b
