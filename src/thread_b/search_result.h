#pragma once
#include <cstdint>

#include "base/status_codes.h"

namespace thread_b {

// How one of thread B's searches ended: the general search, the goal-room search and each
// of its stages. The numbers are those of the thread statuses that report them, but a
// result is no status: thread_status turns one into the other.
enum class search_result : int32_t {
  unsolvable = 7,   // the goal side ran out of states: no position leads to the goals
  solved = 8,       // the step list holds a solution (a stage: it reached its end)
  no_solution = 9,  // arenas missing, node limit, or the goal-room search ran out of states
  gave_up = 10,     // stop flag or deadline
};

// What one expansion step found, or the moves of one box within it.
enum class step_result : int32_t {
  go_on = 2,        // nothing found, the search goes on
  queue_empty = 7,  // no state left to expand
  reached = 8,      // what the search looks for: the two sides met, a target or the stage's end
  node_limit = 9,   // node_table holds NODE_LIMIT states
};

// The status that thread B stores for a search's result.
constexpr int32_t thread_status(search_result result) {
  switch (result) {
    case search_result::unsolvable:
      return STATUS_UNSOLVABLE;
    case search_result::solved:
      return STATUS_SOLVED;
    case search_result::no_solution:
      return STATUS_NO_SOLUTION;
    case search_result::gave_up:
      return STATUS_GAVE_UP;
  }
  return STATUS_NO_SOLUTION;  // no enumerator gets here
}

}  // namespace thread_b
