#pragma once
#include <cstdint>

namespace thread_a {

// The results that thread A's searches hand each other. The codes are those of one
// vocabulary across the thread (0 empty, 1 go on, 2 a stage's node limit, 8 solved,
// 9 exhausted, 10 stopped), but an insert, a step of a bidirectional search and a whole
// search each say less or something else with them, so each has its own type. None of them
// is a thread's status: forward_thread turns a search result into one.

// A search, a stage, or one expansion inside a search.
enum class search_result : int32_t {
  queue_empty = 0,  // nothing left to expand; a stage that found nothing new
  go_on = 1,        // an expansion or a turn that ends nothing
  node_limit = 2,   // a target-search pass filled its table: the stage may restart
  solved = 8,       // goal state stored (plan ready), stage committed, or solution written
  exhausted = 9,    // a budget or node limit used up, a table full, or no solution
  stopped = 10,     // stop flag raised or deadline passed
};

// Storing one state.
enum class insert_result : int32_t {
  stored = 1,      // stored, already stored, or dropped: go on
  table_full = 2,  // the target search's table has no slot left
  found = 8,       // a goal state stored (core and evaluation), or the two sides met
  node_limit = 9,  // the search's node limit is reached
  stopped = 10,    // stop flag raised or deadline passed before the moves were all stored
};

// One step of a bidirectional search over whole box moves: a node of one side popped and
// all its moves stored.
enum class step_result : int32_t {
  queue_empty = 0,  // the side search's queue of that side is empty
  done = 1,
  met = 8,          // the two sides met; the caller writes the solution
  exhausted = 9,    // the node limit; in phase 2 also an empty queue (no solution)
  stopped = 10,     // stop flag raised or deadline passed part way through the step
};

// What an insert's answer means to the expansion or search that passes it up.
constexpr search_result search_result_of(insert_result r) {
  switch (r) {
    case insert_result::stored: return search_result::go_on;
    case insert_result::table_full: return search_result::node_limit;
    case insert_result::found: return search_result::solved;
    case insert_result::node_limit: return search_result::exhausted;
    case insert_result::stopped: return search_result::stopped;
  }
  return search_result::exhausted;
}

constexpr step_result step_result_of(insert_result r) {
  switch (r) {
    case insert_result::stored: return step_result::done;
    case insert_result::found: return step_result::met;
    case insert_result::table_full:
    case insert_result::node_limit: return step_result::exhausted;
    case insert_result::stopped: return step_result::stopped;
  }
  return step_result::exhausted;
}

// A step's answer to the search that took it; met reads as solved once the caller has
// written the solution.
constexpr search_result search_result_of(step_result r) {
  switch (r) {
    case step_result::queue_empty: return search_result::queue_empty;
    case step_result::done: return search_result::go_on;
    case step_result::met: return search_result::solved;
    case step_result::exhausted: return search_result::exhausted;
    case step_result::stopped: return search_result::stopped;
  }
  return search_result::exhausted;
}

}  // namespace thread_a
