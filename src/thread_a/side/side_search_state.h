#pragma once
#include <cstdint>

namespace thread_a {

// How far the side search has come; thread A zeroes it at its start.
enum : int32_t {
  SIDE_SEARCH_OFF = 0,     // not set up (more than 20 boxes, or not yet)
  SIDE_SEARCH_ACTIVE = 1,  // gets turns between the other searches' expansions
  SIDE_SEARCH_SOLVED = 2,  // its two sides met and the solution is written
  SIDE_SEARCH_FULL = 3,    // its table filled up
};
extern int32_t side_search_state;
// Turns the side search gets per pop of the core search: 1, 2 or 4.
extern int32_t side_search_turns;

}  // namespace thread_a
