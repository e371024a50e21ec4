#pragma once
#include <cstdint>

namespace thread_a {

// The core search: a best-first pull search from the goal configuration over relaxed
// states (core_state.h), stored in the core table (core_store.h).
// 0 open list empty, 8 goal state stored (plan extracted) or the side search solved the
// level, 9 node limit, 10 stopped.
int32_t core_search();
int32_t core_expand(int32_t box);

}  // namespace thread_a
