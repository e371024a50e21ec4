/*
 * Holds the targets, limits and counters a target-search stage works with, and computes the key by
 * which arrival positions are recognised.
 */
#include "thread_a/stages/stage_targets.h"

#include <algorithm>

#include "thread_a/stages/stage_tables.h"

namespace thread_a {

int32_t target_mode;
int32_t target_player;
int32_t target_count;
int32_t target_cells[MAX_BOXES];
int32_t target_sides[MAX_BOXES];
int32_t target_allowed[MAX_BOXES][MATCH_COLUMNS];
int32_t plan_cell_map[MAX_CELLS];
int32_t goal_entry_class[MAX_CELLS];
int32_t target_dead_map[MAX_CELLS];
uint64_t passed_arrivals[PASSED_ARRIVALS];
int32_t passed_arrival_count;
uint64_t committed_arrival;
int32_t eval_count;
int32_t eval_count_single;

uint64_t arrival_key(int32_t player_zone) {
  int32_t cells[MAX_BOXES];
  const int32_t n = target_box_count;
  // Sorted in a copy, because the index in target_box_cells is the box's number and must not
  // change.
  std::copy(target_box_cells, target_box_cells + n, cells);
  std::sort(cells, cells + n);
  // splitmix64 steps over the zone and the sorted cells.
  auto mix = [](uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
  };
  uint64_t h = mix(static_cast<uint64_t>(player_zone));
  // Each step feeds on the last, so order counts: only the sort makes boxes on 30, 12 and on 12,
  // 30 share a key.
  for (int32_t i = 0; i < n; ++i) h = mix(h ^ static_cast<uint64_t>(cells[i]));
  return h;
}

}  // namespace thread_a
