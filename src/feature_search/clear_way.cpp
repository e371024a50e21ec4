#include "feature_search/clear_way.h"

#include "board/board_model.h"

namespace feature_search {

clear_way::clear_way(const level_facts& facts)
    : f_(facts),
      cost_(static_cast<size_t>(facts.cells), -1),
      next_(static_cast<size_t>(facts.cells), -1),
      on_way_(static_cast<size_t>(facts.cells), 0) {}

bool clear_way::find(const int32_t* b) {
  for (const int32_t c : touched_) cost_[static_cast<size_t>(c)] = -1;
  for (const int32_t c : way_) on_way_[static_cast<size_t>(c)] = 0;
  touched_.clear();
  way_.clear();
  blockers_.clear();
  for (auto& bucket : buckets_) bucket.clear();
  auto reach = [&](int32_t y, int32_t cost, int32_t from) {
    const int32_t old = cost_[static_cast<size_t>(y)];
    if (old >= 0 && old <= cost) return;
    if (old < 0) touched_.push_back(y);
    cost_[static_cast<size_t>(y)] = cost;
    next_[static_cast<size_t>(y)] = from;
    if (buckets_.size() <= static_cast<size_t>(cost)) buckets_.resize(static_cast<size_t>(cost) + 1);
    buckets_[static_cast<size_t>(cost)].push_back(y);
  };
  for (const int32_t g : f_.goals)
    if (b[g] == CELL_FLOOR) reach(g, 0, -1);
  // Cells by cost, the least first; a box off the goals, the first taken, is the one that
  // travels, and nothing is pulled on through it.
  int32_t found = -1;
  for (size_t k = 0; k < buckets_.size() && found < 0; ++k)
    for (size_t head = 0; head < buckets_[k].size() && found < 0; ++head) {
      const int32_t x = buckets_[k][head];
      if (cost_[static_cast<size_t>(x)] != static_cast<int32_t>(k)) continue;
      if (b[x] == CELL_BOX && f_.goal_index[static_cast<size_t>(x)] < 0) {
        found = x;
        break;
      }
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t y = x + dir_offset[d];
        const int32_t player = y + dir_offset[d];
        if (b[y] == CELL_WALL || b[player] == CELL_WALL) continue;
        // Only boxes on goals stand in the way: one off the goals is a box that travels,
        // gone from where it stands by the time it would be pushed on from there.
        auto stands = [&](int32_t c) { return b[c] == CELL_BOX && f_.goal_index[static_cast<size_t>(c)] >= 0 ? 1 : 0; };
        const int32_t cost = static_cast<int32_t>(k) + stands(y) + stands(player);
        reach(y, cost, x);
      }
    }
  if (found < 0) return false;
  // The boxes on the player's cells are the ones to move aside. Those on the box's own cells
  // are not: in the known rearrangements each of them moves on along the way, onto the
  // goal ahead, as the packing advisor proposes, and the travelling box takes its goal.
  // A cell already on the way as the box's stays a cell the box passes.
  auto block = [&](int32_t c, bool player) {
    if (on_way_[static_cast<size_t>(c)]) return;
    on_way_[static_cast<size_t>(c)] = 1;
    way_.push_back(c);
    if (player && b[c] == CELL_BOX && f_.goal_index[static_cast<size_t>(c)] >= 0) blockers_.push_back(c);
  };
  block(found, false);
  for (int32_t c = found; next_[static_cast<size_t>(c)] >= 0; c = next_[static_cast<size_t>(c)]) {
    const int32_t to = next_[static_cast<size_t>(c)];
    block(c + (c - to), true);
    block(to, false);
  }
  return !blockers_.empty();
}

}  // namespace feature_search
