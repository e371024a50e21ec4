#include "thread_b/corral_test.h"

#include <cstring>

#include "base/run_state.h"
#include "board/region_fills.h"
#include "thread_b/hash_mix.h"
#include "thread_b/reverse_copies.h"

namespace thread_b {

corral_entry* corral_table;
uint32_t corral_serial;
int32_t corral_budget;
int32_t corral_nodes;
corral_entry* corral_heads[CORRAL_BUCKETS];
corral_entry* corral_tails[CORRAL_BUCKETS];
int32_t corral_top;
int32_t corral_boxes[CORRAL_MAX_BOXES];
int32_t corral_box_count;
corral_entry* corral_last;
int32_t walls_only[MAX_CELLS];

namespace {

constexpr int32_t CORRAL_PROBE_STEP = 491;
// A root entry's verdict field once its sub-search has settled the question.
constexpr int8_t STORED_NO_DEADLOCK = 1;
constexpr int8_t STORED_DEADLOCK = 2;

void clear_cells(int32_t* map) {
  std::memset(map, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
}

// The player's reach on walls_only from start, kept in one array: 1 on start and on every
// cell reached, the board's value elsewhere. A free cell out of reach is then simply
// CELL_FLOOR, and the fill reads one array instead of two. walls_only holds only CELL_FLOOR,
// CELL_BOX and CELL_WALL.
void fill_reach(int32_t* reach, int32_t start) {
  std::memcpy(reach, walls_only, sizeof(int32_t) * static_cast<size_t>(cell_count));
  zone_fill(reach, reach, start);
}

// Adds label to list unless already there; false once the list is full.
bool add_label(int32_t* list, int32_t& count, int32_t capacity, int32_t label) {
  for (int32_t i = 0; i < count; ++i) {
    if (list[i] == label) return true;
  }
  if (count == capacity) return false;
  list[count++] = label;
  return true;
}

bool touches_label(int32_t cell, const int32_t* labels, int32_t u, int32_t v) {
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t l = labels[cell + neighbour8_offset[k]];
    if (l == u || (v >= 0 && l == v)) return true;
  }
  return false;
}

void corral_append(corral_entry* entry, int32_t bucket) {
  corral_entry* tail = corral_tails[bucket];
  if (tail != nullptr) {
    tail->next = entry;
  } else {
    corral_heads[bucket] = entry;
    if (bucket > corral_top) corral_top = bucket;
  }
  corral_tails[bucket] = entry;
}

// Highest non-empty bucket first, first in first out within a bucket.
corral_entry* corral_pop() {
  int32_t i = corral_top;
  while (i >= 0 && corral_heads[i] == nullptr) {
    --i;
    corral_top = i;
  }
  if (i < 0) return nullptr;
  corral_entry* entry = corral_heads[i];
  corral_heads[i] = entry->next;
  if (entry->next == nullptr) corral_tails[i] = nullptr;
  return entry;
}

// A position of a sub-search, given which free cells of walls_only the player cannot
// reach: the entry that settles it, or a new entry queued.
template <typename OutOfReach>
corral_visit_result visit_position(int32_t player_cell, const OutOfReach& out_of_reach) {
  corral_last = nullptr;
  // Key boxes border floor the player cannot reach; the others are left out of the entry.
  int32_t keys[CORRAL_MAX_BOXES];
  int32_t others[CORRAL_MAX_BOXES];
  int32_t key_count = 0;
  int32_t other_count = 0;
  bool key_off_goal = false;
  for (int32_t i = 0; i < corral_box_count; ++i) {
    const int32_t b = corral_boxes[i];
    bool key = false;
    for (int32_t k = 0; k < 8 && !key; ++k) {
      const int32_t n = b + neighbour8_offset[k];
      key = out_of_reach(n);
    }
    if (key) {
      keys[key_count++] = b;
      if (goal_map[b] == 0) key_off_goal = true;
    } else {
      others[other_count++] = b;
    }
  }
  if (!key_off_goal) return corral_visit_result::no_deadlock;

  const uint32_t p = static_cast<uint32_t>(player_cell);
  uint32_t sum = p + HASH_MIX;
  uint32_t product = p * HASH_MIX;
  uint32_t mix = p ^ HASH_MIX;
  for (int32_t i = 0; i < key_count; ++i) {
    const uint32_t c = static_cast<uint32_t>(keys[i]);
    sum += c;
    product *= c;
    mix ^= c;
  }
  uint32_t slot = (sum + product + mix) % static_cast<uint32_t>(CORRAL_TABLE_SLOTS);

  for (int32_t i = 0; i < other_count; ++i) walls_only[others[i]] = CELL_FLOOR;
  corral_entry* entry;
  for (;;) {
    entry = corral_table + slot;
    if (entry->player == 0) break;
    const bool live = entry->stamp == corral_serial;
    if (!live && entry->verdict == 0) break;  // stale: reused for this position
    if (entry->count == key_count && entry->player == player_cell) {
      int32_t i = 0;
      while (i < key_count && walls_only[entry->cells[i]] == CELL_BOX) ++i;
      if (i == key_count) break;
    }
    slot += CORRAL_PROBE_STEP;
    if (slot >= static_cast<uint32_t>(CORRAL_TABLE_SLOTS)) slot -= CORRAL_TABLE_SLOTS;
  }
  corral_last = entry;
  for (int32_t i = 0; i < other_count; ++i) walls_only[others[i]] = CELL_BOX;

  if (entry->player != 0 && (entry->verdict != 0 || entry->stamp == corral_serial)) {
    if (entry->verdict == STORED_DEADLOCK) return corral_visit_result::deadlock;
    if (entry->verdict == STORED_NO_DEADLOCK) return corral_visit_result::no_deadlock;
    return corral_visit_result::queued;
  }
  if (corral_nodes >= CORRAL_NODE_LIMIT || corral_budget >= CORRAL_BUDGET)
    return corral_visit_result::no_deadlock;
  ++corral_nodes;
  ++corral_budget;
  for (int32_t i = 0; i < key_count; ++i) entry->cells[i] = static_cast<int16_t>(keys[i]);
  entry->player = static_cast<int16_t>(player_cell);
  entry->count = static_cast<int8_t>(key_count);
  entry->stamp = corral_serial;
  entry->verdict = 0;
  entry->next = nullptr;
  corral_append(entry, CORRAL_BUCKETS - key_count);
  return corral_visit_result::queued;
}

}  // namespace

corral_verdict corral_test(int32_t box_cell, int32_t player_cell) {
  int32_t labels[MAX_CELLS];
  clear_cells(labels);
  label_fill(work_board, labels, player_cell, 1);
  // Most moves leave every free cell around the box in the player's region: then there is
  // no corral, and the other regions need no labels.
  bool fenced = false;
  for (int32_t k = 0; k < 8 && !fenced; ++k) {
    const int32_t n = box_cell + neighbour8_offset[k];
    if (work_board[n] == CELL_FLOOR && labels[n] != 1) fenced = true;
  }
  if (!fenced) return corral_verdict::no_deadlock;
  int32_t next_label = 2;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (work_board[c] == CELL_FLOOR && labels[c] == 0)
      label_fill(work_board, labels, c, next_label++);
  }
  return corral_test_regions(box_cell, player_cell, labels);
}

corral_verdict corral_test_regions(int32_t box_cell, int32_t player_cell, const int32_t* labels) {
  // Regions, other than the player's, that the moved box borders.
  int32_t regions[8];
  int32_t region_count = 0;
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t n = box_cell + neighbour8_offset[k];
    if (work_board[n] != CELL_FLOOR || labels[n] == 1) continue;
    add_label(regions, region_count, 8, labels[n]);
  }
  if (region_count == 0) return corral_verdict::no_deadlock;

  // Each region alone; regions with too many boxes around them cannot be searched.
  int32_t kept[8];
  int32_t kept_count = 0;
  for (int32_t i = 0; i < region_count; ++i) {
    const corral_search_result r = corral_search(player_cell, labels, regions[i], -1);
    if (r == corral_search_result::deadlock) return corral_verdict::deadlock;
    if (r != corral_search_result::too_many_boxes) kept[kept_count++] = regions[i];
  }

  // Each region together with every neighbouring region that shares a box with it: opening
  // one may need the other. The list has room for twelve; further ones are not paired.
  for (int32_t i = 0; i < kept_count; ++i) {
    const int32_t u = kept[i];
    int32_t partners[CORRAL_MAX_BOXES];
    int32_t partner_count = 0;
    bool full = false;
    for (int32_t j = 0; j < reverse_box_count && !full; ++j) {
      const int32_t b = box_list[j];
      if (!touches_label(b, labels, u, -1)) continue;
      for (int32_t k = 0; k < 8; ++k) {
        const int32_t n = b + neighbour8_offset[k];
        if (work_board[n] != CELL_FLOOR) continue;
        const int32_t l = labels[n];
        if (l == 1 || l == u) continue;
        if (!add_label(partners, partner_count, CORRAL_MAX_BOXES, l)) {
          full = true;
          break;
        }
      }
    }
    for (int32_t j = 0; j < partner_count; ++j) {
      if (corral_search(player_cell, labels, u, partners[j]) == corral_search_result::deadlock)
        return corral_verdict::deadlock;
    }
  }
  return corral_verdict::no_deadlock;
}

corral_search_result corral_search(int32_t player_cell, const int32_t* labels, int32_t u,
                                   int32_t v) {
  int32_t count = 0;
  for (int32_t j = 0; j < reverse_box_count; ++j) {
    const int32_t b = box_list[j];
    if (!touches_label(b, labels, u, v)) continue;
    if (count == CORRAL_MAX_BOXES) return corral_search_result::too_many_boxes;
    corral_boxes[count++] = b;
  }
  corral_box_count = count;

  const uint32_t serial = corral_serial;
  corral_budget = static_cast<int32_t>(serial);
  corral_serial = serial + 1;
  corral_nodes = 0;
  corral_top = 0;
  for (int32_t b = 0; b < CORRAL_BUCKETS; ++b) {
    corral_heads[b] = nullptr;
    corral_tails[b] = nullptr;
  }
  const int32_t cells = cell_count;  // a local bound: the stores below cannot change it
  for (int32_t c = 0; c < cells; ++c)
    walls_only[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  for (int32_t i = 0; i < count; ++i) walls_only[corral_boxes[i]] = CELL_BOX;

  // At the root no fill is needed to find the key boxes: a box next to a cell of region u
  // or v touches that region, so every cell around those regions is a wall or a box of the
  // sub-search, the regions stay closed off from the player on walls_only, and every box of
  // the sub-search borders them.
  const corral_visit_result root_result =
      visit_position(player_cell, [labels, u, v](int32_t cell) {
        return labels[cell] == u || (v >= 0 && labels[cell] == v);
      });
  if (root_result != corral_visit_result::queued) {
    // Nothing was stored under this serial, so it can be handed to the next sub-search.
    corral_serial = serial;
    return root_result == corral_visit_result::deadlock ? corral_search_result::deadlock
                                                        : corral_search_result::no_deadlock;
  }
  corral_entry* const root = corral_last;
  if (corral_budget >= CORRAL_BUDGET) return corral_search_result::no_deadlock;

  for (int32_t i = 0; i < corral_box_count; ++i) walls_only[corral_boxes[i]] = CELL_FLOOR;
  int32_t reach[MAX_CELLS];
  for (;;) {
    if (search_must_stop()) return corral_search_result::stopped;
    corral_entry* entry = corral_pop();
    if (entry == nullptr) {
      root->verdict = STORED_DEADLOCK;
      return corral_search_result::deadlock;
    }
    corral_box_count = entry->count;
    for (int32_t i = 0; i < corral_box_count; ++i) {
      corral_boxes[i] = entry->cells[i];
      walls_only[corral_boxes[i]] = CELL_BOX;
    }
    fill_reach(reach, entry->player);

    for (int32_t i = 0; i < corral_box_count; ++i) {
      const int32_t b = corral_boxes[i];
      walls_only[b] = CELL_FLOOR;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        const int32_t t = b - o;
        if (reach[b + o] != 1 || walls_only[t] != CELL_FLOOR) continue;
        walls_only[t] = CELL_BOX;
        corral_boxes[i] = t;
        const int32_t f = freeze_test(walls_only, t);
        if (f != 1 && !(room_mode != 0 && f != 0)) {
          if (corral_visit(b + o) == corral_visit_result::no_deadlock) {
            root->verdict = STORED_NO_DEADLOCK;
            return corral_search_result::no_deadlock;
          }
        }
        walls_only[t] = CELL_FLOOR;
      }
      walls_only[b] = CELL_BOX;
      corral_boxes[i] = b;
    }
    for (int32_t i = 0; i < corral_box_count; ++i) walls_only[corral_boxes[i]] = CELL_FLOOR;
  }
}

corral_visit_result corral_visit(int32_t player_cell) {
  int32_t reach[MAX_CELLS];
  fill_reach(reach, player_cell);
  return visit_position(player_cell, [&reach](int32_t cell) { return reach[cell] == CELL_FLOOR; });
}

}  // namespace thread_b
