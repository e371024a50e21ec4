#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "optimiser/level_copy.h"
#include "optimiser/player_walks.h"

namespace optimiser {

// A solution's positions 0..P kept as, for each cell, the spans of positions with a box on
// it. A position's boxes off position i are its boxes less those it shares with i, counted
// for every i at once by adding up the spans of its box cells: so whether a position has at
// most k boxes off some position of the solution is told as a search meets it, without a
// list of the millions of positions that holds.
class path_vicinity {
 public:
  path_vicinity(const level_copy& level, const std::vector<push_step>& pushes);

  // Counts the boxes of `boxes` off every position; returns the fewest.
  int32_t count_off(const uint16_t* boxes, int32_t n);

  // The positions with at most `most` boxes off, after count_off.
  void near_positions(int32_t most, std::vector<int32_t>& near) const;

  int32_t off(int32_t i) const { return off_[static_cast<size_t>(i)]; }

  bool box_at(int32_t cell, int32_t i) const {
    for (const auto& [from, to] : spans_[static_cast<size_t>(cell)])
      if (from <= i && i < to) return true;
    return false;
  }

  // After count_off: whether moving the box at `from` to `to` leaves at most `most` boxes
  // off one of the `near` positions (those with at most most + 1 off).
  bool move_within(int32_t from, int32_t to, int32_t most, const std::vector<int32_t>& near) const {
    for (const int32_t i : near)
      if (off(i) + (box_at(to, i) ? 0 : 1) - (box_at(from, i) ? 0 : 1) <= most) return true;
    return false;
  }

 private:
  std::vector<std::vector<std::pair<int32_t, int32_t>>> spans_;
  int32_t positions_ = 0;
  std::vector<int32_t> change_;
  std::vector<int32_t> off_;
};

}  // namespace optimiser
