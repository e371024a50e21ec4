#include "optimiser/session_order.h"

#include <algorithm>
#include <cstdint>

namespace optimiser {

namespace {

constexpr int32_t POLL_EVERY = 64;

// The box of each push, by the box's place among the level's boxes at the start.
std::vector<int32_t> box_of_each_push(const level_copy& level, const std::vector<push_step>& pushes) {
  std::vector<int32_t> id(static_cast<size_t>(level.cells), -1);
  for (size_t i = 0; i < level.boxes.size(); ++i) id[static_cast<size_t>(level.boxes[i])] = static_cast<int32_t>(i);
  std::vector<int32_t> box_of;
  for (const push_step& push : pushes) {
    const int32_t to = push.box + level.offset[push.dir];
    box_of.push_back(id[static_cast<size_t>(push.box)]);
    id[static_cast<size_t>(to)] = id[static_cast<size_t>(push.box)];
    id[static_cast<size_t>(push.box)] = -1;
  }
  return box_of;
}

// Plays pushes [from, to) of `order` as play_pushes does, then walks to where push `to`
// stands, when there is one. Returns the steps walked, or -1 when a push cannot be made.
// `box` and `player` are left after the pushes (not the last walk).
int64_t walk_span(const level_copy& level, walk_finder& walks, const std::vector<push_step>& order, size_t from,
                  size_t to, std::vector<uint8_t>& box, int32_t& player) {
  int64_t steps = play_pushes(level, walks, order, from, to, box, player);
  if (steps < 0 || to >= order.size()) return steps;
  const int32_t stand = order[to].box - level.offset[order[to].dir];
  walks.walk_from(box, player, stand);
  const int32_t walked = walks.steps_to(stand);
  return walked < 0 ? -1 : steps + walked;
}

}  // namespace

bool reorder_sessions(const level_copy& level, std::vector<push_step>& pushes, const optimiser_limits& limits) {
  walk_finder walks(level);
  bool improved = false;
  int32_t polls = 0;
  bool again = true;
  while (again) {
    again = false;
    const std::vector<int32_t> box_of = box_of_each_push(level, pushes);
    // The sessions as [start, end) spans of the pushes.
    std::vector<size_t> starts;
    for (size_t t = 0; t < pushes.size(); ++t)
      if (t == 0 || box_of[t] != box_of[t - 1]) starts.push_back(t);
    starts.push_back(pushes.size());

    std::vector<uint8_t> box(static_cast<size_t>(level.cells), 0);
    for (const int32_t c : level.boxes) box[static_cast<size_t>(c)] = 1;
    int32_t player = level.player;
    std::vector<uint8_t> trial_box;
    std::vector<push_step> swapped;
    // Sessions s and s + 1 as [a, b) and [b, c): before them the boxes and the player
    // stand as `box` and `player` say.
    for (size_t s = 0; s + 2 < starts.size(); ++s) {
      if (++polls % POLL_EVERY == 0 && limits.reached()) return improved;
      const size_t a = starts[s], b = starts[s + 1], c = starts[s + 2];
      trial_box = box;
      int32_t trial_player = player;
      const int64_t before = walk_span(level, walks, pushes, a, c, trial_box, trial_player);
      swapped.assign(pushes.begin() + static_cast<std::ptrdiff_t>(b), pushes.begin() + static_cast<std::ptrdiff_t>(c));
      swapped.insert(swapped.end(), pushes.begin() + static_cast<std::ptrdiff_t>(a),
                     pushes.begin() + static_cast<std::ptrdiff_t>(b));
      if (c < pushes.size()) swapped.push_back(pushes[c]);
      trial_box = box;
      trial_player = player;
      const int64_t after = walk_span(level, walks, swapped, 0, c - a, trial_box, trial_player);
      if (after >= 0 && after < before) {
        std::rotate(pushes.begin() + static_cast<std::ptrdiff_t>(a), pushes.begin() + static_cast<std::ptrdiff_t>(b),
                    pushes.begin() + static_cast<std::ptrdiff_t>(c));
        improved = true;
        again = true;
        // The later session now comes first; the earlier one, now second, is compared with
        // the one after it next.
        starts[s + 1] = a + (c - b);
      }
      walk_span(level, walks, pushes, a, starts[s + 1], box, player);
    }
  }
  return improved;
}

}  // namespace optimiser
