/*
 * Defines the side search's state and turn count, initially zero.
 */
#include "plan/side_search_state.h"

int32_t side_search_state;
int32_t side_search_turns;
