#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature_search/level_facts.h"
#include "support/test_support.h"

using Grid = std::vector<std::string>;

// Three goals at the closed end of a corridor, which opens into a room on the right.
inline const Grid kCorridor = {
    "#######",
    "#...  #",
    "####  #",
    "#@$$$ #",
    "#     #",
    "#######",
};

// The grid laid out as the level read (setup_grid) and the search's facts of it.
inline feature_search::level_facts facts_of(const Grid& rows) {
  setup_grid(rows);
  feature_search::level_facts f;
  EXPECT_TRUE(feature_search::read_level_facts(f));
  return f;
}
