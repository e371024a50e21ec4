#pragma once
#include <cstdint>
#include <vector>

#include "run/extra_searches.h"

// The searches beyond the pair for a level of `boxes` movable boxes, `count` of them in the
// order the cores take them. Where thread B does not take the level, its core is free from
// the start and the feature-space search takes it; elsewhere thread A's further
// configurations come first, as measured on the development levels.
std::vector<search_entry> search_portfolio(int32_t count, int32_t boxes);

// The searches of a level only the feature-space search takes (more boxes than the pair's
// tables hold): one configuration per core.
std::vector<search_entry> feature_portfolio(int32_t count);
