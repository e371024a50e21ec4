#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace feature_search {

// What the search knows of the level before it starts and never changes: the floor, the
// goals, the start, and which goals a lone box can reach from each cell. Built from the
// level as read (board, goal_map, player_start), with boxes frozen into walls left as walls.
struct level_facts {
  int32_t cells = 0;
  std::vector<int32_t> floor;       // CELL_WALL or CELL_FLOOR per cell, boxes lifted
  std::vector<int32_t> goal_index;  // index into goals, or -1
  std::vector<int32_t> goals;       // goal cells in increasing order
  std::vector<int32_t> start_boxes; // box cells in increasing order
  int32_t player = 0;
  // goal_words 64-bit words per cell: bit g set when a box alone on the board could be
  // pushed from the cell onto goal g (the player taken to be wherever a push needs him).
  int32_t goal_words = 0;
  std::vector<uint64_t> reach;
  // 1 where a lone box can still reach some goal; a box pushed elsewhere is lost.
  std::vector<uint8_t> live;

  const uint64_t* reach_of(int32_t cell) const {
    return reach.data() + static_cast<size_t>(cell) * static_cast<size_t>(goal_words);
  }
  int32_t box_count() const { return static_cast<int32_t>(start_boxes.size()); }
  int32_t start_boxes_on_goals() const {
    int32_t n = 0;
    for (const int32_t c : start_boxes) n += goal_index[static_cast<size_t>(c)] >= 0 ? 1 : 0;
    return n;
  }
};

// From the board model's globals; false when boxes and goals differ in number.
bool read_level_facts(level_facts& facts);

}  // namespace feature_search
