/*
 * Searches the pushes of a given group of boxes, alone on the level's floor, to learn whether the
 * group can still be resolved. judge explores states made of the box cells and the player's zone,
 * and fill_zone supplies both the zone and the cells a push can start from. The methods share
 * board_, mark_ and queue_ as scratch: between judge calls board_ is the bare floor and mark_ is
 * all zero, so whatever a step places it must also undo.
 */
#include "feature_search/local_deadlock.h"

#include <algorithm>

#include "board/board_model.h"
#include "board/region_fills.h"
#include "feature_search/position_store.h"

namespace feature_search {

local_deadlock::local_deadlock(const level_facts& facts)
    : f_(facts), board_(facts.floor), mark_(static_cast<size_t>(facts.cells), 0) {}

// Leaves the region marked and listed in queue_, and the caller must unmark it, since a later fill
// skips marked cells. The smallest cell names the region, so any player cell within it gives the
// same zone.
int32_t local_deadlock::fill_zone(int32_t player) {
  queue_.clear();
  queue_.push_back(player);
  mark_[static_cast<size_t>(player)] = 1;
  int32_t zone = player;
  for (size_t head = 0; head < queue_.size(); ++head) {
    const int32_t c = queue_[head];
    zone = std::min(zone, c);
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t n = c + dir_offset[d];
      if (board_[static_cast<size_t>(n)] != CELL_FLOOR || mark_[static_cast<size_t>(n)]) continue;
      mark_[static_cast<size_t>(n)] = 1;
      queue_.push_back(n);
    }
  }
  return zone;
}

int32_t local_deadlock::zone_among(const uint16_t* boxes, int32_t k, int32_t player) {
  for (int32_t i = 0; i < k; ++i) board_[boxes[i]] = CELL_BOX;
  const int32_t zone = fill_zone(player);
  for (const int32_t c : queue_) mark_[static_cast<size_t>(c)] = 0;
  for (int32_t i = 0; i < k; ++i) board_[boxes[i]] = CELL_FLOOR;
  return zone;
}

// DEAD means the states ran out without success, SOLVABLE that an accepted arrangement turned up,
// CUT that the limit came first and nothing was decided.
local_deadlock::verdict local_deadlock::judge(const uint16_t* boxes, int32_t k, int32_t player,
                                              int32_t node_limit, bool apart) {
  const size_t n = static_cast<size_t>(k);
  // States lie end to end in pool_, box cells first and the zone last: with 3 boxes the stride is
  // 4 and the third state starts at offset 8.
  const size_t stride = n + 1;
  pool_.clear();
  seen_.clear();
  auto hash_of = [&](const uint16_t* s) {
    uint64_t h = position_store::zone_key(s[n]);
    for (size_t i = 0; i < n; ++i) h ^= position_store::cell_key(s[i]);
    return h;
  };
  auto add = [&](const uint16_t* s) {
    const uint64_t h = hash_of(s);
    // Different states may share a hash, so the cells are compared too; otherwise a collision
    // would drop an unexplored state.
    const auto range = seen_.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (std::equal(s, s + stride, pool_.begin() + static_cast<std::ptrdiff_t>(it->second))) return;
    seen_.emplace(h, static_cast<uint32_t>(pool_.size()));
    pool_.insert(pool_.end(), s, s + stride);
  };
  auto all_on_goals = [&](const uint16_t* s) {
    // With apart set, boxes no two of which touch, even diagonally, are also accepted: a column
    // difference of 2 in one row passes, one step in both row and column does not. A single box
    // then passes at once.
    bool goals = true, loose = apart;
    for (size_t i = 0; i < n; ++i) {
      if (f_.goal_index[s[i]] < 0) goals = false;
      for (size_t j = i + 1; j < n && loose; ++j) {
        const int32_t dr = s[i] / board_width - s[j] / board_width, dc = s[i] % board_width - s[j] % board_width;
        if (dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1) loose = false;
      }
    }
    return goals || loose;
  };
  std::vector<uint16_t> s(stride), child(stride);
  std::copy(boxes, boxes + n, s.begin());
  if (all_on_goals(s.data())) return SOLVABLE;
  s[n] = static_cast<uint16_t>(zone_among(s.data(), k, player));
  add(s.data());
  // Depth first: the newest state next, so a way onto the goals tends to turn up early.
  std::vector<uint32_t> open{0};
  verdict result = DEAD;
  while (!open.empty() && result == DEAD) {
    // Checked before a state is expanded, so the children of the last one may carry the total past
    // the limit.
    if (seen_.size() >= static_cast<size_t>(node_limit)) {
      result = CUT;
      break;
    }
    const uint32_t at = open.back();
    open.pop_back();
    // Copied out because add grows pool_ inside the loops, which can move its storage.
    std::copy(pool_.begin() + at, pool_.begin() + at + static_cast<std::ptrdiff_t>(stride), s.begin());
    for (size_t i = 0; i < n; ++i) board_[s[i]] = CELL_BOX;
    fill_zone(s[n]);
    // Kept apart because filling a child's zone overwrites queue_, while the remaining pushes
    // still need this state's region.
    std::vector<int32_t> region = queue_;
    for (size_t i = 0; i < n && result == DEAD; ++i) {
      const int32_t x = s[i];
      for (int32_t d = 0; d < 4 && result == DEAD; ++d) {
        const int32_t from = x - dir_offset[d];
        const int32_t to = x + dir_offset[d];
        if (!mark_[static_cast<size_t>(from)] || board_[static_cast<size_t>(to)] != CELL_FLOOR) continue;
        if (!f_.live[static_cast<size_t>(to)]) continue;
        board_[static_cast<size_t>(x)] = CELL_FLOOR;
        board_[static_cast<size_t>(to)] = CELL_BOX;
        if (freeze_test(board_.data(), to) != 1) {
          child = s;
          child[i] = static_cast<uint16_t>(to);
          // Sorted so that the same boxes reached by different pushes compare equal; the XOR hash
          // ignores order but std::equal does not.
          std::sort(child.begin(), child.begin() + static_cast<std::ptrdiff_t>(n));
          if (all_on_goals(child.data())) {
            result = SOLVABLE;
          } else {
            // The parent's marks must go before the child's fill, which would otherwise skip those
            // cells, and come back for the next push.
            for (const int32_t c : region) mark_[static_cast<size_t>(c)] = 0;
            child[n] = static_cast<uint16_t>(fill_zone(x));
            for (const int32_t c : queue_) mark_[static_cast<size_t>(c)] = 0;
            for (const int32_t c : region) mark_[static_cast<size_t>(c)] = 1;
            const size_t before = seen_.size();
            add(child.data());
            // add reports nothing, so growth of seen_ tells that the child was new; it is then the
            // last state in pool_.
            if (seen_.size() != before) open.push_back(static_cast<uint32_t>(pool_.size() - stride));
          }
        }
        board_[static_cast<size_t>(to)] = CELL_FLOOR;
        board_[static_cast<size_t>(x)] = CELL_BOX;
      }
    }
    // Also runs after SOLVABLE, which only ends the loops, so the next call finds the scratch
    // restored.
    for (const int32_t c : region) mark_[static_cast<size_t>(c)] = 0;
    for (size_t i = 0; i < n; ++i) board_[s[i]] = CELL_FLOOR;
  }
  states_ += seen_.size();
  return result;
}

}  // namespace feature_search
