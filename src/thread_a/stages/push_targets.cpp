/*
 * Walks one box breadth-first through the pushes open to the player, lists the destinations that
 * pass the dead-cell, freeze and corral tests, and tells whether the box has room enough to be
 * parked. box_push_targets makes the reach fill itself, box_push_targets_in takes a ready one. The
 * walk moves the box about in hard_map and cur_cells and puts both back before it returns.
 */
#include "thread_a/stages/push_targets.h"

#include <cstring>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/guarded_freeze.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/one_axis_push_map.h"
#include "thread_a/stages/eval_corral.h"

namespace thread_a {

int32_t box_reach_dirs[MAX_CELLS];

namespace {

// May also be the reach handed to box_push_targets_in: that is read once, for the box's first
// sides, before the walk overwrites the marks.
int32_t push_mark[MAX_CELLS];

int32_t sides_reached(const int32_t* mark, int32_t cell) {
  int32_t s = 0;
  for (int32_t b = 1; b <= 8; b <<= 1) {
    if (mark[cell + dir_offset_by_bit[b]] != 0) s |= b;
  }
  return s;
}

}  // namespace

bool cell_splits_zone(int32_t c) { return ring_splits(hard_map, c); }

bool box_push_targets(int32_t k, int32_t x, int32_t player, int32_t full) {
  if (full == 0 && one_axis_push_map[x] != 0) return false;
  const int32_t z0 = zone_fill_cleared(hard_map, push_mark, player);
  return box_push_targets_in(k, x, push_mark, z0, full);
}

bool box_push_targets_in(int32_t k, int32_t x, const int32_t* reach, int32_t z0,
                         int32_t full) {
  if (full == 0 && one_axis_push_map[x] != 0) return false;
  std::memset(box_reach_dirs, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
  const int32_t s0 = sides_reached(reach, x);
  pull_target_cell[0] = x;
  pull_target_player[0] = z0;
  pull_target_sides[0] = s0;
  box_reach_dirs[x] = s0;
  pull_target_count = 1;
  if (s0 == 0) return false;

  int32_t room = cell_splits_zone(x) ? 0 : 1;
  hard_map[x] = 0;
  int32_t count = 1;
  // A stop ends the walk early (looked at every 32 entries); the caller looks at the clock
  // too and gives up.
  for (int32_t i = 0; i < count && room < 3 && ((i & 31) != 0 || !search_must_stop()); ++i) {
    const int32_t u = pull_target_cell[i];
    const int32_t s = pull_target_sides[i];
    for (int32_t b = 1; b <= 8; b <<= 1) {
      if ((s & b) == 0) continue;
      const int32_t o = dir_offset_by_bit[b];
      const int32_t d = u - o;
      // After the push the player stands on u, which is side b of d. If that side was already seen
      // for d, the same box cell and player zone have been tried, so a cell is listed again only
      // for another zone.
      if (hard_map[d] != 0 || goal_mask[d] == 0 || (box_reach_dirs[d] & b) != 0) continue;
      hard_map[d] = CELL_BOX;
      cur_cells[k] = static_cast<int16_t>(d);
      // Filling from u + o, where the player pushed from, gives the same zone as filling from u,
      // since the box has just left u.
      const int32_t z = zone_fill_cleared(hard_map, push_mark, u + o);
      const int32_t sd = sides_reached(push_mark, d);
      box_reach_dirs[d] |= sd;
      // The fill just made is the reach the corral test would fill again.
      if (push_freezes_off_goal(hard_map, d) == 0 &&
          ev_corral_check(d, z, push_mark) == corral_answer::not_dead) {
        pull_target_cell[count] = d;
        pull_target_player[count] = z;
        pull_target_sides[count] = sd;
        pull_target_count = ++count;
        // Counts entries, the box's own cell included: a start that splits nothing needs two more
        // such entries to reach 3.
        if (!cell_splits_zone(d)) ++room;
      }
      hard_map[d] = 0;
    }
  }
  hard_map[x] = CELL_BOX;
  cur_cells[k] = static_cast<int16_t>(x);
  return one_axis_push_map[x] == 0 && room >= 3;
}

}  // namespace thread_a
