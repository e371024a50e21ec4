#pragma once
#include <cstdint>
#include <vector>

#include "run/portfolio/extra_searches.h"

// The searches beyond the pair for a level of `boxes` movable boxes, `count` of them in the
// order the cores take them, as measured on the development levels. Where thread B does not
// take the level, the feature-space search and thread A's next configuration in turn;
// from 18 boxes up to thread B's limit, the feature-space search first, then the two in
// turn; on smaller levels the feature-space search first, then thread A's configurations.
std::vector<search_entry> search_portfolio(int32_t count, int32_t boxes);

// Whether on a level of `boxes` movable boxes the first further search, the feature-space
// search, starts once thread A has gone on to phase 2 even when every core is busy: thread
// B rarely ends before the time does on levels of 18 boxes or more, and the feature-space
// search solves levels the pair does not, most of them in moments.
bool feature_joins_on_phase_two(int32_t boxes);

// On a level of `boxes` movable boxes, how long the pair runs before that search joins it
// whatever thread A is doing (0: from the start), or -1 for never.
int64_t feature_join_after_ms(int32_t boxes);

// The searches of a level only the feature-space search takes (more boxes than the pair's
// tables hold): one configuration per core.
std::vector<search_entry> feature_portfolio(int32_t count);
