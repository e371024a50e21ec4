/*
 * Records a solution as spans of position numbers per cell, so that a set of boxes can be compared
 * with all its positions in one sweep. The constructor replays the pushes, closing a span where a
 * box leaves and opening one where it lands; count_off then fills off_, which near_positions
 * reads.
 */
#include "optimiser/path_vicinity.h"

#include <algorithm>

namespace optimiser {

path_vicinity::path_vicinity(const level_copy& level, const std::vector<push_step>& pushes)
    : spans_(static_cast<size_t>(level.cells)) {
  std::vector<int32_t> since(static_cast<size_t>(level.cells), -1);
  for (const int32_t c : level.boxes) since[c] = 0;
  int32_t i = 0;
  for (const push_step& push : pushes) {
    ++i;
    const int32_t to = push.box + level.offset[push.dir];
    spans_[push.box].push_back({since[push.box], i});
    since[push.box] = -1;
    since[to] = i;
  }
  positions_ = i + 1;
  for (int32_t c = 0; c < level.cells; ++c)
    if (since[c] >= 0) spans_[c].push_back({since[c], positions_});
  change_.assign(static_cast<size_t>(positions_) + 1, 0);
  off_.assign(static_cast<size_t>(positions_), 0);
}

int32_t path_vicinity::count_off(const uint16_t* boxes, int32_t n) {
  std::fill(change_.begin(), change_.end(), 0);
  for (int32_t j = 0; j < n; ++j)
    for (const auto& [from, to] : spans_[boxes[j]]) {
      // Spans exclude their end: a box there in positions 2 to 4 has {2, 5}, so the running sum
      // below rises at 2 and falls at 5.
      ++change_[static_cast<size_t>(from)];
      --change_[static_cast<size_t>(to)];
    }
  int32_t shared = 0;
  int32_t fewest = n;
  for (int32_t i = 0; i < positions_; ++i) {
    shared += change_[static_cast<size_t>(i)];
    off_[static_cast<size_t>(i)] = n - shared;
    fewest = std::min(fewest, n - shared);
  }
  return fewest;
}

void path_vicinity::near_positions(int32_t most, std::vector<int32_t>& near) const {
  near.clear();
  for (int32_t i = 0; i < positions_; ++i)
    if (off_[static_cast<size_t>(i)] <= most) near.push_back(i);
}

}  // namespace optimiser
