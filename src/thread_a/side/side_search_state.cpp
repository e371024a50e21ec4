/*
 * Defines the side search's shared progress variables, zero (SIDE_SEARCH_OFF) at program start.
 */
#include "thread_a/side/side_search_state.h"

namespace thread_a {

int32_t side_search_state;
int32_t side_search_turns;

}  // namespace thread_a
