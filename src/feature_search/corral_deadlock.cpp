#include "feature_search/corral_deadlock.h"

#include <algorithm>

#include "board/board_model.h"
#include "board/region_fills.h"
#include "feature_search/position_store.h"

namespace feature_search {

namespace {

// The most boxes a corral's small search moves.
constexpr size_t FENCE_LIMIT = 24;
// The most verdicts kept.
constexpr size_t VERDICT_LIMIT = 1 << 18;

}  // namespace

corral_deadlock::corral_deadlock(const level_facts& facts, int32_t node_limit)
    : f_(facts),
      node_limit_(node_limit),
      window_inside_(static_cast<size_t>(facts.cells), 0),
      label_(static_cast<size_t>(facts.cells), 0),
      labelled_(static_cast<size_t>(facts.cells) + 1, 0),
      reduced_(facts.floor),
      mark_(static_cast<size_t>(facts.cells), 0),
      in_corral_(static_cast<size_t>(facts.cells), 0) {
  const int32_t width = dir_offset[2];
  for (int32_t k = 0; k < 25; ++k) window_offset_[static_cast<size_t>(k)] = (k / 5 - 2) * width + (k % 5 - 2);
  const int32_t rows = facts.cells / width;
  for (int32_t c = 0; c < facts.cells; ++c) {
    const int32_t row = c / width, column = c % width;
    window_inside_[static_cast<size_t>(c)] = row >= 2 && row + 2 < rows && column >= 2 && column + 2 < width;
  }
}

void corral_deadlock::fill(const int32_t* b, int32_t start, int32_t value) {
  // Every free cell reached through unlabelled ones, each listed once where labelled; a
  // cell is written to the list in any case and kept only when it is entered.
  int32_t* list = labelled_.data();
  int32_t* label = label_.data();
  size_t tail = labelled_count_;
  label[start] = value;
  list[tail++] = start;
  for (size_t head = tail - 1; head < tail; ++head) {
    const int32_t c = list[head];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t n = c + dir_offset[d];
      const int32_t in = (b[n] | label[n]) == 0;
      label[n] |= -in & value;
      list[tail] = n;
      tail += static_cast<size_t>(in);
    }
  }
  labelled_count_ = tail;
  region_end_.push_back(static_cast<uint32_t>(tail));
}

bool corral_deadlock::fences_nothing(const int32_t* b, int32_t moved) const {
  // The free cells within two rows and two columns of the box as bits of a 5 x 5 window,
  // filled from one beside the box by shifts.
  if (!window_inside_[static_cast<size_t>(moved)]) return false;
  constexpr uint32_t ALL = (1u << 25) - 1;
  constexpr uint32_t FIRST_COLUMN = 0x108421u, LAST_COLUMN = FIRST_COLUMN << 4;
  uint32_t free = 0;
  for (int32_t k = 0; k < 25; ++k) free |= static_cast<uint32_t>(b[moved + window_offset_[static_cast<size_t>(k)]] == CELL_FLOOR) << k;
  // Beside the box, as dir_offset: up, right, down, left.
  constexpr int32_t beside[4] = {7, 13, 17, 11};
  uint32_t seen = 0;
  for (int32_t d = 0; d < 4 && seen == 0; ++d) seen = free & (1u << beside[d]);
  if (seen == 0) return false;
  for (;;) {
    const uint32_t grown = (seen | ((seen << 1) & ~FIRST_COLUMN) | ((seen >> 1) & ~LAST_COLUMN) | (seen << 5) |
                            (seen >> 5)) & free & ALL;
    if (grown == seen) break;
    seen = grown;
  }
  uint32_t wanted = 0;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t k = beside[d];
    wanted |= 1u << k;
    // A box beside the moved one: the cells beside it, the moved box's among them.
    if (b[moved + dir_offset[d]] == CELL_BOX) wanted |= 1u << (k - 5) | 1u << (k + 5) | 1u << (k - 1) | 1u << (k + 1);
  }
  return (wanted & free & ~seen) == 0;
}

bool corral_deadlock::dead(int32_t* b, int32_t moved, int32_t player) {
  // Label the regions of free cells; the player's is 1. Only the labelled cells are cleared
  // for the next call.
  for (size_t i = 0; i < labelled_count_; ++i) label_[static_cast<size_t>(labelled_[i])] = 0;
  labelled_count_ = 0;
  region_end_.assign(1, 0);
  fill(b, player, 1);
  int32_t next = 2;
  bool any_corral = false;
  // Corrals next to the moved box, or next to a box it touches: a move that closes a room
  // often leaves the box it moved inside the fence rather than on the corral's edge.
  auto label_around = [&](int32_t x) {
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t c = x + dir_offset[d];
      if (b[c] != CELL_FLOOR || label_[static_cast<size_t>(c)] != 0) continue;
      fill(b, c, next++);
      any_corral = true;
    }
  };
  label_around(moved);
  for (int32_t d = 0; d < 4; ++d)
    if (b[moved + dir_offset[d]] == CELL_BOX) label_around(moved + dir_offset[d]);
  if (!any_corral) return false;
  // The player's region starts on its smallest cell, as the small search's zones do.
  player_zone_ = *std::min_element(labelled_.begin(), labelled_.begin() + region_end_[1]);
  static_assert(CELL_FLOOR == 0, "the fill takes free cells for zero");
  for (int32_t region = 2; region < next; ++region)
    if (corral_is_dead(b, region)) return true;
  return false;
}

bool corral_deadlock::corral_is_dead(int32_t* b, int32_t region) {
  const int32_t* first = labelled_.data() + region_end_[static_cast<size_t>(region) - 1];
  const int32_t* last = labelled_.data() + region_end_[static_cast<size_t>(region)];
  // The fence: boxes next to the corral's cells.
  std::vector<uint16_t>& fence = fence_;
  auto fence_of = [&](const int32_t* from, const int32_t* to) {
    fence.clear();
    bool all_on_goals = true;
    for (const int32_t* c = from; c < to; ++c) {
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t x = *c + dir_offset[d];
        if (b[x] != CELL_BOX || std::find(fence.begin(), fence.end(), x) != fence.end()) continue;
        fence.push_back(static_cast<uint16_t>(x));
        if (f_.goal_index[static_cast<size_t>(x)] < 0) all_on_goals = false;
      }
    }
    return !fence.empty() && !all_on_goals;
  };
  if (!fence_of(first, last)) return false;
  // Every push the player can make on the fence must go into the corral.
  for (const uint16_t x : fence)
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t from = x - dir_offset[d];
      const int32_t to = x + dir_offset[d];
      if (label_[static_cast<size_t>(from)] != 1 || b[to] != CELL_FLOOR) continue;
      if (label_[static_cast<size_t>(to)] != region) return false;
    }
  // A box that touches both the fence and the player's region stands with the fence:
  // without it the player might walk in where it keeps him out. Any choice of boxes keeps
  // the verdict sound; these sharpen it at little cost.
  auto widen = [&]() {
    const size_t own = fence.size();
    for (size_t i = 0; i < own && fence.size() < FENCE_LIMIT; ++i)
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t x = fence[i] + dir_offset[d];
        if (b[x] != CELL_BOX || std::find(fence.begin(), fence.end(), x) != fence.end()) continue;
        bool touches_player = false;
        for (int32_t e = 0; e < 4 && !touches_player; ++e)
          touches_player = label_[static_cast<size_t>(x + dir_offset[e])] == 1;
        if (touches_player) fence.push_back(static_cast<uint16_t>(x));
      }
  };
  widen();
  if (fence.size() >= FENCE_LIMIT) {
    // Where the limit may have cut the widening short, which boxes it took depends on their
    // order: the fence again as a scan of the corral's cells in increasing order meets it.
    std::vector<int32_t>& cells = corral_cells_;
    cells.assign(first, last);
    std::sort(cells.begin(), cells.end());
    fence_of(cells.data(), cells.data() + cells.size());
    widen();
  }
  std::sort(fence.begin(), fence.end());
  ++searches_;
  for (const int32_t* c = first; c < last; ++c) in_corral_[static_cast<size_t>(*c)] = 1;
  const bool solved = solve_reduced(fence, *std::min_element(first, last));
  for (const int32_t* c = first; c < last; ++c) in_corral_[static_cast<size_t>(*c)] = 0;
  return !solved;
}

// The player's zone on the small search's board, and whether his region meets the corral.
int32_t corral_deadlock::reduced_zone(int32_t player, bool* reaches_corral) {
  queue_.clear();
  queue_.push_back(player);
  mark_[static_cast<size_t>(player)] = 1;
  int32_t zone = player;
  bool meets = false;
  for (size_t head = 0; head < queue_.size(); ++head) {
    const int32_t c = queue_[head];
    zone = std::min(zone, c);
    if (in_corral_[static_cast<size_t>(c)]) meets = true;
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t n = c + dir_offset[d];
      if (reduced_[static_cast<size_t>(n)] != CELL_FLOOR || mark_[static_cast<size_t>(n)]) continue;
      mark_[static_cast<size_t>(n)] = 1;
      queue_.push_back(n);
    }
  }
  *reaches_corral = meets;
  return zone;
}

bool corral_deadlock::solve_reduced(const std::vector<uint16_t>& start, int32_t corral_zone) {
  const size_t k = start.size();
  const size_t stride = k + 1;
  pool_.clear();
  seen_.clear();
  auto hash_of = [&](const uint16_t* s) {
    uint64_t h = s[k];
    for (size_t i = 0; i < k; ++i) h ^= position_store::cell_key(s[i]) + (h << 6);
    return h;
  };
  // Adds a state unless seen; returns false when it was.
  auto add = [&](const uint16_t* s) {
    const uint64_t h = hash_of(s);
    const auto range = seen_.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (std::equal(s, s + stride, pool_.begin() + static_cast<std::ptrdiff_t>(it->second))) return false;
    seen_.emplace(h, static_cast<uint32_t>(pool_.size()));
    pool_.insert(pool_.end(), s, s + stride);
    return true;
  };
  auto place = [&](const uint16_t* s, int32_t value) {
    for (size_t i = 0; i < k; ++i) reduced_[s[i]] = value;
  };

  // The player stands where he is: the first free cell of his region.
  std::vector<uint16_t>& state = state_;
  state.assign(start.begin(), start.end());
  state.push_back(0);
  const int32_t player = player_zone_;
  place(state.data(), CELL_BOX);
  bool meets = false;
  state[k] = static_cast<uint16_t>(reduced_zone(player, &meets));
  for (const int32_t c : queue_) mark_[static_cast<size_t>(c)] = 0;
  place(state.data(), CELL_FLOOR);
  if (meets) return true;

  std::vector<uint16_t>& key = key_;
  key.assign(start.begin(), start.end());
  key.push_back(state[k]);
  key.push_back(static_cast<uint16_t>(corral_zone));
  uint64_t key_hash = 0x51ed27;
  for (const uint16_t c : key) key_hash = (key_hash ^ position_store::cell_key(c)) * 0x100000001b3ull;
  const auto known = verdicts_.equal_range(key_hash);
  for (auto it = known.first; it != known.second; ++it) {
    const uint32_t at = it->second;
    if (verdict_pool_[at] == key.size() &&
        std::equal(key.begin(), key.end(), verdict_pool_.begin() + static_cast<std::ptrdiff_t>(at) + 1)) {
      ++remembered_;
      return verdict_pool_[at + 1 + key.size()] != 0;
    }
  }
  add(state.data());

  bool solved = false;
  bool open = false;  // a limit cut the search short
  std::vector<uint16_t>& s = expanded_;
  std::vector<uint16_t>& child = child_;
  std::vector<int32_t>& region_cells = region_cells_;
  for (size_t at = 0; at < pool_.size() && !solved; at += stride) {
    if (seen_.size() >= static_cast<size_t>(node_limit_)) {
      open = true;
      break;
    }
    s.assign(pool_.begin() + static_cast<std::ptrdiff_t>(at), pool_.begin() + static_cast<std::ptrdiff_t>(at + stride));
    place(s.data(), CELL_BOX);
    // The player's region of this state, kept in mark_ while its pushes are tried.
    bool unused;
    reduced_zone(s[k], &unused);
    region_cells.assign(queue_.begin(), queue_.end());
    int32_t second = MAX_CELLS;  // the region's smallest cell but its zone s[k]
    for (const int32_t c : region_cells)
      if (c != s[k] && c < second) second = c;
    for (size_t i = 0; i < k && !solved; ++i) {
      const int32_t x = s[i];
      for (int32_t d = 0; d < 4 && !solved; ++d) {
        const int32_t from = x - dir_offset[d];
        const int32_t to = x + dir_offset[d];
        if (!mark_[static_cast<size_t>(from)] || reduced_[static_cast<size_t>(to)] != CELL_FLOOR) continue;
        if (!f_.live[static_cast<size_t>(to)]) continue;
        reduced_[static_cast<size_t>(x)] = CELL_FLOOR;
        reduced_[static_cast<size_t>(to)] = CELL_BOX;
        if (freeze_test(reduced_.data(), to) != 1) {
          child.assign(s.begin(), s.end());
          child[i] = static_cast<uint16_t>(to);
          std::sort(child.begin(), child.begin() + static_cast<std::ptrdiff_t>(k));
          bool goals = true;
          for (size_t j = 0; j < k; ++j) goals = goals && f_.goal_index[child[j]] >= 0;
          // The player steps onto x: his region follows from the state's where the push
          // changes it only there, else a fresh fill on the child's board, with this state's
          // marks put aside. The state's region meets no cell of the corral.
          bool reaches = false;
          const int32_t zone = zone_after_push(reduced_.data(), mark_.data(), x, to, s[k], second);
          if (zone >= 0) {
            child[k] = static_cast<uint16_t>(zone);
            reaches = in_corral_[static_cast<size_t>(x)] != 0;
          } else {
            for (const int32_t c : region_cells) mark_[static_cast<size_t>(c)] = 0;
            child[k] = static_cast<uint16_t>(reduced_zone(x, &reaches));
            for (const int32_t c : queue_) mark_[static_cast<size_t>(c)] = 0;
            for (const int32_t c : region_cells) mark_[static_cast<size_t>(c)] = 1;
          }
          if (goals || reaches) solved = true;
          else add(child.data());
        }
        reduced_[static_cast<size_t>(to)] = CELL_FLOOR;
        reduced_[static_cast<size_t>(x)] = CELL_BOX;
      }
    }
    for (const int32_t c : region_cells) mark_[static_cast<size_t>(c)] = 0;
    place(s.data(), CELL_FLOOR);
  }
  if (verdicts_.size() < VERDICT_LIMIT) {
    verdicts_.emplace(key_hash, static_cast<uint32_t>(verdict_pool_.size()));
    verdict_pool_.push_back(static_cast<uint16_t>(key.size()));
    verdict_pool_.insert(verdict_pool_.end(), key.begin(), key.end());
    verdict_pool_.push_back(solved || open ? 1 : 0);
  }
  return solved || open;
}

}  // namespace feature_search
