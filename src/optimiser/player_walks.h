#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "optimiser/level_copy.h"

namespace optimiser {

// One push: the box's cell before it and the direction (0 up, 1 right, 2 down, 3 left).
struct push_step {
  int32_t box = 0;
  int32_t dir = 0;
};

// The player's shortest walks on a board of boxes, with scratch of its own.
class walk_finder {
 public:
  explicit walk_finder(const level_copy& level);
  // Steps from `from` to every cell, -1 where no walk goes; `box` marks the box cells.
  // Stops early once `target` is reached, when one is given.
  void walk_from(const std::vector<uint8_t>& box, int32_t from, int32_t target = -1);
  // The steps alone, no walk to be written out, on `blocked` (walls and boxes), stopping
  // once the `wanted` cells marked with `mark` in `want` are reached.
  void steps_to_marked(const std::vector<uint8_t>& blocked, int32_t from, const std::vector<uint32_t>& want,
                       uint32_t mark, int32_t wanted);
  int32_t steps_to(int32_t cell) const { return seen_[cell] == round_ ? steps_[cell] : -1; }
  // The letters of a shortest walk to `cell`, after walk_from reached it.
  void append_walk(int32_t cell, std::string& moves) const;

 private:
  const level_copy& level_;
  std::vector<int32_t> steps_;
  std::vector<uint8_t> last_dir_;
  std::vector<uint32_t> seen_;
  std::vector<int32_t> queue_;  // as many cells as the level: no growing while walking
  uint32_t round_ = 0;
};

// The pushes of a solution in order; false when the moves do not replay on the level.
bool pushes_of(const level_copy& level, std::string_view moves, std::vector<push_step>& pushes);

// True when the moves replay on the level and leave every box on a goal.
bool solves(const level_copy& level, std::string_view moves);

// Plays pushes [from, to) on `box` (the box cells) from the player's cell, walking a
// shortest way to each, and appends their moves when `moves` is given. Returns the steps
// walked, or -1 when a push cannot be made; `box` and `player` are left after the pushes
// made.
int64_t play_pushes(const level_copy& level, walk_finder& walks, const std::vector<push_step>& pushes, size_t from,
                    size_t to, std::vector<uint8_t>& box, int32_t& player, std::string* moves = nullptr);

// The moves that make these pushes, the player walking a shortest way to each; false when
// some push cannot be made.
bool walk_pushes(const level_copy& level, const std::vector<push_step>& pushes, std::string& moves);

}  // namespace optimiser
