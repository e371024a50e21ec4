/*
 * Builds a table of keys for the box positions close to a solution. The constructor replays the
 * pushes into one box list per position, stores their keys, then moves boxes of each position to
 * nearby live cells by recursion and stores every result. A key is the XOR of one number per box
 * cell, so it can be updated box by box and does not depend on the order of the boxes. Reaching
 * the key limit sets cut_, reaching the caller's limits sets stopped_, and either one ends the
 * listing.
 */
#include "optimiser/listed_vicinity.h"

#include <algorithm>

namespace optimiser {

namespace {

// Counted in boxes tried, not keys, so that the clock and must_stop are not asked at every step.
constexpr int32_t POLL_EVERY = 256;

// For each live cell, the live cells within `reach` steps of open floor, itself left out.
std::vector<std::vector<int32_t>> cells_near(const level_copy& level, int32_t reach) {
  std::vector<std::vector<int32_t>> near(static_cast<size_t>(level.cells));
  std::vector<int32_t> steps(static_cast<size_t>(level.cells), -1);
  std::vector<int32_t> queue;
  for (int32_t start = 0; start < level.cells; ++start) {
    if (!level.live[start]) continue;
    queue.assign(1, start);
    steps[start] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
      const int32_t c = queue[head];
      // Cells that are not live are walked through but not listed, since a box there could no
      // longer be brought to a goal.
      if (c != start && level.live[c]) near[start].push_back(c);
      if (steps[c] == reach) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t n = c + level.offset[d];
        // The outer ring of the level copy is wall, so n stays inside the grid without a bounds
        // check.
        if (level.wall[n] || steps[n] >= 0) continue;
        steps[n] = steps[c] + 1;
        queue.push_back(n);
      }
    }
    // Only the cells this start reached are reset, which leaves steps all -1 for the next start at
    // less cost than refilling it.
    for (const int32_t c : queue) steps[c] = -1;
  }
  return near;
}

}  // namespace

double listed_vicinity::estimate(const level_copy& level, size_t pushes, vicinity_shape shape) {
  const double boxes = static_cast<double>(level.boxes.size());
  double live = 0;
  for (const uint8_t l : level.live) live += l;
  // Cells within the reach on open floor: a diamond, at most every live cell.
  const double near = shape.reach <= 0 ? live : std::min(live, 2.0 * shape.reach * (shape.reach + 1));
  double choices = 1;
  // Builds up the number of ways to choose the boxes, times near for each: 4 boxes, 2 moved, reach
  // 2 and at least 12 live cells give 4 * 12 = 48, then 48 * 3 / 2 * 12 = 864 per position.
  for (int32_t j = 0; j < shape.boxes; ++j) choices *= (boxes - j) / (j + 1) * near;
  return static_cast<double>(pushes + 1) * choices;
}

listed_vicinity::listed_vicinity(const level_copy& level, const std::vector<uint64_t>& box_key,
                                 const std::vector<push_step>& pushes, vicinity_shape shape, size_t most_keys,
                                 const optimiser_limits& limits)
    : keys_(most_keys * 2) {
  // The positions along the solution, each a box list in a fixed order, and their keys.
  std::vector<std::vector<int32_t>> path;
  std::vector<uint64_t> path_keys;
  std::vector<int32_t> boxes = level.boxes;
  // Which entry of the box list stands on a cell, so that a pushed box keeps its index from one
  // position to the next.
  std::vector<int32_t> index_at(static_cast<size_t>(level.cells), -1);
  uint64_t key = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    index_at[static_cast<size_t>(boxes[i])] = static_cast<int32_t>(i);
    key ^= box_key[static_cast<size_t>(boxes[i])];
  }
  path.push_back(boxes);
  path_keys.push_back(key);
  for (const push_step& push : pushes) {
    const int32_t i = index_at[static_cast<size_t>(push.box)];
    const int32_t to = push.box + level.offset[push.dir];
    index_at[static_cast<size_t>(push.box)] = -1;
    index_at[static_cast<size_t>(to)] = i;
    boxes[static_cast<size_t>(i)] = to;
    key ^= box_key[static_cast<size_t>(push.box)] ^ box_key[static_cast<size_t>(to)];
    path.push_back(boxes);
    path_keys.push_back(key);
  }
  // They go in first, so that a cut vicinity still holds them.
  for (const uint64_t k : path_keys) keys_.put(k, 0);
  const std::vector<std::vector<int32_t>> near = cells_near(level, shape.reach);
  const int32_t n = static_cast<int32_t>(level.boxes.size());
  const int32_t moved_most = std::min(shape.boxes, n);
  // Marks the boxes of the current position and those set down so far. The cell a box was lifted
  // from stays marked, so no other box is put there in the same choice.
  std::vector<uint8_t> taken(static_cast<size_t>(level.cells), 0);
  int32_t polls = 0;
  // Boxes from `first` on of position `at` moved, `moved` of them so far, to give key `k`.
  auto place = [&](auto& self, size_t at, int32_t first, int32_t moved, uint64_t k) -> bool {
    const std::vector<int32_t>& here = path[at];
    for (int32_t i = first; i < n; ++i) {
      const int32_t from = here[static_cast<size_t>(i)];
      const uint64_t lifted = k ^ box_key[static_cast<size_t>(from)];
      for (const int32_t to : near[static_cast<size_t>(from)]) {
        if (taken[static_cast<size_t>(to)]) continue;
        const uint64_t placed = lifted ^ box_key[static_cast<size_t>(to)];
        if (keys_.size() >= most_keys || !keys_.put(placed, 0)) {
          cut_ = true;
          return false;
        }
        if (moved + 1 < moved_most) {
          taken[static_cast<size_t>(to)] = 1;
          // Going on from i + 1 takes boxes in rising order, so boxes 0 and 2 are tried as 0 then
          // 2 and not again as 2 then 0. The key with fewer boxes moved is already stored by then.
          const bool more = self(self, at, i + 1, moved + 1, placed);
          taken[static_cast<size_t>(to)] = 0;
          if (!more) return false;
        }
      }
      if (++polls % POLL_EVERY == 0 && limits.reached()) {
        stopped_ = true;
        return false;
      }
    }
    return true;
  };
  for (size_t at = 0; at < path.size(); ++at) {
    for (const int32_t c : path[at]) taken[static_cast<size_t>(c)] = 1;
    const bool more = place(place, at, 0, 0, path_keys[at]);
    for (const int32_t c : path[at]) taken[static_cast<size_t>(c)] = 0;
    if (!more) break;
  }
}

}  // namespace optimiser
