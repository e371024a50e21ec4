#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace optimiser {

constexpr int32_t NO_GOAL = INT32_MAX / 4;

// The optimiser's own copy of a level as read: walls, goals, the boxes and the player at
// the start. It works on this copy alone, so it neither reads nor writes the searches'
// state and any number of boxes is taken.
struct level_copy {
  int32_t width = 0;
  int32_t cells = 0;
  std::vector<uint8_t> wall;   // a wall, or outside the level
  std::vector<uint8_t> goal;
  std::vector<int32_t> boxes;  // box cells at the start, in cell order
  int32_t player = -1;
  int32_t offset[4] = {0, 0, 0, 0};  // up, right, down, left
  // Per cell, the fewest pushes that take a box there onto some goal, other boxes aside,
  // or NO_GOAL; the live cells are those with a number.
  std::vector<int32_t> goal_pushes;
  std::vector<uint8_t> live;
};

// The level that read_level() last read (its cells as read, before any wall was added).
level_copy copy_read_level();

// From cell codes (CELL_* of the board model) in rows of `width`.
level_copy copy_level(const int32_t* codes, int32_t cells, int32_t width, int32_t player);

}  // namespace optimiser
