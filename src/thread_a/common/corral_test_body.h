#pragma once
#include <atomic>
#include <cstring>
#include <utility>

#include "base/bucket_queue.h"
#include "base/clock.h"
#include "base/run_state.h"
#include "board/board_model.h"
#include "board/guarded_freeze.h"
#include "board/region_fills.h"
#include "thread_a/common/corral_test.h"
#include "thread_a/forward_area.h"

namespace thread_a {

// The corral test's code. Each instance's source file includes it and instantiates the
// test for its instance, so that this folder needs none of the instances' searches.

namespace corral_detail {

// Mark maps of one instance; no corral test runs inside another, but each instance keeps
// its own so that none depends on that.
template <class I>
struct corral_scratch {
  static inline int32_t reach[MAX_CELLS];     // the player's reach, when the caller has none
  static inline int32_t covered[MAX_CELLS];   // regions already tested by one check
  static inline int32_t merged[MAX_CELLS];    // regions already merged with the current one
  static inline int32_t joined[MAX_CELLS];    // the current region and one neighbour
  // The fills of the store and the reach of the state being expanded: two maps that trade
  // places when the state popped is the one the store filled last.
  static inline int32_t reach_maps[2][MAX_CELLS];
  static inline int32_t* mark = reach_maps[0];
  static inline int32_t* state_reach = reach_maps[1];
  static inline const void* mark_entry = nullptr;  // the entry whose reach mark holds
  // The board holds the source's walls and nothing else, as built by the check running.
  static inline bool checking = false;
  static inline bool board_walls_only = false;
};

inline void clear_cells(int32_t* map) {
  std::memset(map, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
}

inline bool touches(const int32_t* map, int32_t cell) {
  for (int32_t k = 0; k < 8; ++k) {
    if (map[cell + neighbour8_offset[k]] != 0) return true;
  }
  return false;
}

template <class I>
bool must_stop() {
  if constexpr (I::STOP == corral_stop::never) {
    return false;
  } else {
    if (stop_flag.load(std::memory_order_relaxed) != STOP_NONE) return true;
    const int64_t now = clock_ms();
    return I::STOP == corral_stop::at_deadline ? now >= deadline_ms : now > deadline_ms;
  }
}

// Whether the search may not push a box onto t (the box already stands there).
template <class I>
bool push_refused(int32_t t) {
  if constexpr (I::FLAGGED_PUSHES) {
    return push_freezes_off_goal(I::board, t) != 0;
  } else {
    return freeze_test(I::board, t) == 1;
  }
}

// The slot's zone, read by a write access. A plain read of a never-touched page maps the
// shared zero page, and filling the slot then takes a second fault to replace it; a write
// access takes one fault for a fresh page. The exchange stores 0 only where 0 already is.
template <class Record>
int16_t zone_for_fill(Record* entry) {
  int16_t zone = 0;
  std::atomic_ref<int16_t>(entry->player_zone)
      .compare_exchange_strong(zone, 0, std::memory_order_relaxed);
  return zone;
}

// Empties an instance's table (all bytes zero; the pages are handed back, and nothing is
// touched while the table is known to be zero) and sets its generation to 0.
template <class I>
void reset_table() {
  clear_table(I::TABLE);
  I::generation = 0;
}

}  // namespace corral_detail

template <class I>
corral_answer corral_test<I>::store(int32_t zone) {
  using S = corral_detail::corral_scratch<I>;
  return store_reached(zone_fill_cleared(I::board, S::mark, zone));
}

template <class I>
corral_answer corral_test<I>::store_root(int32_t zone, const int32_t* reach) {
  using S = corral_detail::corral_scratch<I>;
  if (reach == nullptr) return store(zone);
  int32_t* const board = I::board;
  // The corral board is the caller's without the boxes that do not fence: its reach is the
  // caller's grown through the cells of those boxes, from the ones next to it.
  for (int32_t i = 0; i < I::box_count; ++i)
    if (reach[I::boxes[i]] != 0) return store(zone);  // a fencing box the caller did not hold
  std::memcpy(S::mark, reach, sizeof(int32_t) * static_cast<size_t>(cell_count));
  int32_t z = zone;
  const int32_t total = I::box_total();
  for (int32_t i = 0; i < total; ++i) {
    const int32_t f = I::box_cell(i);
    if (f == 0 || board[f] != 0 || S::mark[f] != 0) continue;
    bool next_to_reach = false;
    for (int32_t d = 0; d < 4 && !next_to_reach; ++d)
      next_to_reach = S::mark[f + dir_offset[d]] != 0;
    if (!next_to_reach) continue;
    const int32_t grown = zone_fill(board, S::mark, f);
    if (grown < z) z = grown;
  }
  return store_reached(z);
}

template <class I>
corral_answer corral_test<I>::store_pushed(int32_t x, int32_t t, int32_t reach_zone) {
  using S = corral_detail::corral_scratch<I>;
  int32_t* const board = I::board;
  // The push frees x and fills t. A t outside the old reach takes nothing from it; a t
  // inside it that splits no ring of free neighbours leaves the rest joined. Either way the
  // new reach is the old one, less t, plus what lies beyond x. A t that was the old zone
  // leaves the new zone unknown.
  const int32_t o = x - t;
  if (S::state_reach[t] != 0 && (t == reach_zone || ring_splits(board, t)))
    return store(x + o);
  std::memcpy(S::mark, S::state_reach, sizeof(int32_t) * static_cast<size_t>(cell_count));
  S::mark[t] = 0;
  const int32_t z = zone_fill(board, S::mark, x);
  return store_reached(z < reach_zone ? z : reach_zone);
}

template <class I>
corral_answer corral_test<I>::store_reached(int32_t z) {
  using S = corral_detail::corral_scratch<I>;
  using record = typename I::record;
  int32_t* const board = I::board;
  const int32_t n = I::box_count;
  S::mark_entry = nullptr;

  // Inside boxes have a free 8-neighbour out of the player's reach; only they are kept.
  int32_t inside[record::MAX_BOXES];
  int32_t outside[record::MAX_BOXES];
  int32_t inside_count = 0, outside_count = 0;
  uint32_t sum = 1, product = 1, mix = 1;
  bool off_goal = false;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t b = I::boxes[i];
    bool in = false;
    for (int32_t k = 0; k < 8 && !in; ++k) {
      const int32_t e = b + neighbour8_offset[k];
      in = board[e] == 0 && S::mark[e] == 0;
    }
    if (in) {
      inside[inside_count++] = b;
      const uint32_t c = static_cast<uint32_t>(b);
      sum += c;
      product *= c;
      mix ^= c;
      if (goal_map[b] == 0) off_goal = true;
    } else {
      outside[outside_count++] = b;
    }
  }
  if (!off_goal) return corral_answer::not_dead;

  // Without the outside boxes the player may reach more. Every free neighbour of an outside
  // box is reached already, so the reach grows only through the cells they free: the fill
  // goes on from those next to it.
  for (int32_t i = 0; i < outside_count; ++i) board[outside[i]] = 0;
  for (int32_t i = 0; i < outside_count; ++i) {
    const int32_t b = outside[i];
    if (S::mark[b] != 0) continue;
    bool next_to_reach = false;
    for (int32_t d = 0; d < 4 && !next_to_reach; ++d)
      next_to_reach = S::mark[b + dir_offset[d]] != 0;
    if (!next_to_reach) continue;
    const int32_t grown = zone_fill(board, S::mark, b);
    if (grown < z) z = grown;
  }
  const uint32_t uz = static_cast<uint32_t>(z);
  uint32_t slot = (product + uz * (mix + 1) + (sum ^ uz)) % static_cast<uint32_t>(I::SLOTS);

  record* const table = I::table();
  const int32_t current = I::generation;
  record* entry;
  bool found = false;
  for (;;) {
    entry = table + slot;
    if (corral_detail::zone_for_fill(entry) == 0) break;
    if (entry->generation != current && entry->verdict == CORRAL_UNDECIDED) break;  // stale
    if (entry->box_count == inside_count && entry->player_zone == z) {
      int32_t j = 0;
      while (j < inside_count && board[entry->box_cell[j]] == CELL_BOX) ++j;
      if (j == inside_count) {
        found = true;
        break;
      }
    }
    slot += CORRAL_PROBE_STEP;
    if (slot >= static_cast<uint32_t>(I::SLOTS)) slot -= I::SLOTS;
  }
  I::root = entry;
  for (int32_t i = 0; i < outside_count; ++i) board[outside[i]] = CELL_BOX;

  if (found) {
    if (entry->verdict == CORRAL_RESOLVABLE) return corral_answer::not_dead;
    if (entry->verdict == CORRAL_DEAD) return corral_answer::dead;
    return corral_answer::queued;  // queued by this search already
  }
  if (I::search_nodes >= I::SEARCH_LIMIT || I::fill >= I::FILL_LIMIT)
    return corral_answer::not_dead;
  ++I::search_nodes;
  ++I::fill;
  I::written(entry);
  for (int32_t j = 0; j < inside_count; ++j) entry->box_cell[j] = static_cast<int16_t>(inside[j]);
  entry->player_zone = static_cast<int16_t>(z);
  entry->box_count = static_cast<int8_t>(inside_count);
  entry->verdict = CORRAL_UNDECIDED;
  entry->generation = current;
  // Fewer fencing boxes, higher queue: those states are expanded first.
  bucket_append(I::heads, I::tails, I::top, record::MAX_BOXES - inside_count, entry);
  // The mark holds the new entry's reach with its boxes alone: what its expansion fills.
  S::mark_entry = entry;
  return corral_answer::queued;
}

template <class I>
corral_answer corral_test<I>::solve(int32_t zone, const int32_t* reach) {
  using S = corral_detail::corral_scratch<I>;
  using record = typename I::record;
  int32_t* const board = I::board;
  int32_t* const boxes = I::boxes;
  const uint64_t* const dead = I::dead_cells;

  const int32_t g = I::generation;
  I::fill = g;
  I::generation = g + 1;
  bucket_clear(I::heads, I::tails, record::MAX_BOXES);
  I::top = 0;
  I::search_nodes = 0;
  for (int32_t i = 0; i < I::box_count; ++i) board[boxes[i]] = CELL_BOX;

  const corral_answer first = store_root(zone, reach);
  if (first != corral_answer::queued) {
    I::generation = g;  // settled by a known or resolving root: the number is not used up
    for (int32_t i = 0; i < I::box_count; ++i) board[boxes[i]] = 0;
    return first;
  }
  for (int32_t i = 0; i < I::box_count; ++i) board[boxes[i]] = 0;
  if (I::fill >= I::FILL_LIMIT) return corral_answer::not_dead;
  record* const root = I::root;

  while (!corral_detail::must_stop<I>()) {
    record* entry = bucket_pop(I::heads, I::tails, I::top);
    if (entry == nullptr) {
      root->verdict = CORRAL_DEAD;
      return corral_answer::dead;
    }
    const int32_t n = entry->box_count;
    I::box_count = n;
    for (int32_t i = 0; i < n; ++i) {
      boxes[i] = entry->box_cell[i];
      board[boxes[i]] = CELL_BOX;
    }
    int32_t reach_zone = entry->player_zone;
    if (S::mark_entry == entry) {
      std::swap(S::mark, S::state_reach);
      S::mark_entry = nullptr;
    } else {
      reach_zone = zone_fill_cleared(board, S::state_reach, entry->player_zone);
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t x = boxes[i];
      board[x] = 0;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        if (S::state_reach[x + o] == 0) continue;
        const int32_t t = x - o;
        if (board[t] != 0 || dead[t] == 0) continue;
        board[t] = CELL_BOX;
        boxes[i] = t;
        if (!corral_detail::push_refused<I>(t)) {
          if (store_pushed(x, t, reach_zone) == corral_answer::not_dead) {
            root->verdict = CORRAL_RESOLVABLE;
            for (int32_t j = 0; j < n; ++j) board[boxes[j]] = 0;
            return corral_answer::not_dead;
          }
        }
        board[t] = 0;
        boxes[i] = x;
      }
      board[x] = CELL_BOX;
    }
    for (int32_t i = 0; i < n; ++i) board[boxes[i]] = 0;
  }
  return I::STOPPED;
}

template <class I>
corral_answer corral_test<I>::gather(const int32_t* region, int32_t zone, const int32_t* reach) {
  using record = typename I::record;
  const int32_t total = I::box_total();
  int32_t n = 0;
  for (int32_t i = 0; i < total; ++i) {
    const int32_t b = I::box_cell(i);
    if (b == 0 || !corral_detail::touches(region, b)) continue;
    if (n == record::MAX_BOXES) return I::TOO_MANY;
    I::boxes[n++] = b;
  }
  I::box_count = n;
  using S = corral_detail::corral_scratch<I>;
  // Every search leaves the board as it found it, walls alone, so within one check the
  // source's walls are copied once.
  if (!S::board_walls_only) {
    const int32_t* const source = I::source;
    int32_t* const board = I::board;
    for (int32_t c = 0; c < cell_count; ++c) board[c] = source[c] == CELL_WALL ? CELL_WALL : 0;
    S::board_walls_only = S::checking;
  }
  return solve(zone, reach);
}

template <class I>
corral_answer corral_test<I>::check(int32_t cell, int32_t zone, const int32_t* reach) {
  using S = corral_detail::corral_scratch<I>;
  S::checking = true;
  S::board_walls_only = false;
  const corral_answer r = check_regions(cell, zone, reach);
  S::checking = false;
  S::board_walls_only = false;
  return r;
}

template <class I>
corral_answer corral_test<I>::check_regions(int32_t cell, int32_t zone, const int32_t* reach) {
  using S = corral_detail::corral_scratch<I>;
  const int32_t* const source = I::source;

  // A push with no free 8-neighbour fences nothing off and needs no fill.
  int32_t around[8];
  int32_t around_count = 0;
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t e = cell + neighbour8_offset[k];
    if (source[e] == 0) around[around_count++] = e;
  }
  if (around_count == 0) return corral_answer::not_dead;
  if (reach == nullptr) {
    zone = zone_fill_cleared(source, S::reach, zone);
    reach = S::reach;
  }

  int32_t local_region[I::region == nullptr ? MAX_CELLS : 1];
  int32_t* const region = I::region != nullptr ? I::region : local_region;
  bool covered_ready = false;  // covered is cleared the first time a region is found
  for (int32_t a = 0; a < around_count; ++a) {
    const int32_t e = around[a];
    if (reach[e] != 0 || (covered_ready && S::covered[e] != 0)) continue;
    zone_fill_cleared(source, region, e);
    const corral_answer r = gather(region, zone, reach);
    if (r == corral_answer::dead) return corral_answer::dead;
    if (!covered_ready) {
      corral_detail::clear_cells(S::covered);
      covered_ready = true;
    }
    zone_fill(source, S::covered, e);  // adds exactly the region: it is a whole component
    if constexpr (I::MERGES) {
      if (r == corral_answer::gave_up) continue;
      // A dead corral may only show with a neighbouring region taken along: the regions
      // beyond the boxes that fence this one, one at a time.
      std::memcpy(S::merged, region, sizeof(int32_t) * static_cast<size_t>(cell_count));
      const int32_t total = I::box_total();
      for (int32_t i = 0; i < total; ++i) {
        const int32_t b = I::box_cell(i);
        if (b == 0 || !corral_detail::touches(region, b)) continue;
        for (int32_t k = 0; k < 8; ++k) {
          const int32_t f = b + neighbour8_offset[k];
          if (source[f] != 0 || reach[f] != 0 || S::merged[f] != 0) continue;
          std::memcpy(S::joined, region, sizeof(int32_t) * static_cast<size_t>(cell_count));
          zone_fill(source, S::joined, f);
          if (gather(S::joined, zone, reach) == corral_answer::dead) return corral_answer::dead;
          zone_fill(source, S::merged, f);
        }
      }
    }
  }
  return corral_answer::not_dead;
}

}  // namespace thread_a
