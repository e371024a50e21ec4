#include "feature_search/level_facts.h"

#include "board/board_model.h"

namespace feature_search {

namespace {

// Cells from which a lone box can be pushed onto `goal`: pulls backwards from the goal, a
// pull needing the cell the box comes to and the one the player steps back onto free.
void mark_reach(level_facts& f, int32_t goal) {
  std::vector<int32_t> queue;
  std::vector<uint8_t> seen(static_cast<size_t>(f.cells), 0);
  queue.push_back(goal);
  seen[static_cast<size_t>(goal)] = 1;
  const uint64_t bit = uint64_t{1} << (f.goal_index[static_cast<size_t>(goal)] & 63);
  const int32_t word = f.goal_index[static_cast<size_t>(goal)] >> 6;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    f.reach[static_cast<size_t>(c) * static_cast<size_t>(f.goal_words) + static_cast<size_t>(word)] |= bit;
    f.live[static_cast<size_t>(c)] = 1;
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t o = dir_offset[d];
      const int32_t to = c + o;
      const int32_t back = to + o;
      if (to < 0 || back < 0 || to >= f.cells || back >= f.cells) continue;
      if (f.floor[static_cast<size_t>(to)] != CELL_FLOOR || f.floor[static_cast<size_t>(back)] != CELL_FLOOR) continue;
      if (seen[static_cast<size_t>(to)]) continue;
      seen[static_cast<size_t>(to)] = 1;
      queue.push_back(to);
    }
  }
}

}  // namespace

bool read_level_facts(level_facts& f) {
  f = level_facts{};
  f.cells = cell_count;
  f.floor.assign(static_cast<size_t>(cell_count), CELL_FLOOR);
  f.goal_index.assign(static_cast<size_t>(cell_count), -1);
  for (int32_t c = 0; c < cell_count; ++c) {
    if (board[c] == CELL_WALL) {
      f.floor[static_cast<size_t>(c)] = CELL_WALL;
      continue;
    }
    if (board[c] == CELL_BOX) f.start_boxes.push_back(c);
    if (goal_map[c] != 0) {
      f.goal_index[static_cast<size_t>(c)] = static_cast<int32_t>(f.goals.size());
      f.goals.push_back(c);
    }
  }
  f.player = player_start;
  // No goals left is a level whose every box the reader froze on its goal: solved.
  if (f.goals.size() != f.start_boxes.size()) return false;
  f.goal_words = static_cast<int32_t>((f.goals.size() + 63) / 64);
  f.reach.assign(static_cast<size_t>(cell_count) * static_cast<size_t>(f.goal_words), 0);
  f.live.assign(static_cast<size_t>(cell_count), 0);
  for (const int32_t g : f.goals) mark_reach(f, g);
  return true;
}

}  // namespace feature_search
