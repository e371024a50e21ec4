#include "thread_a/plan/core_search.h"

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/side/side_steps.h"

namespace thread_a {

namespace {

// A pull changes the box's mask: the matching must still hold with its row replaced.
bool matching_holds_with(int32_t box, uint64_t mask) {
  // match_rows is the working copy and match_rows_saved holds the popped state's rows, so the
  // trial row goes into the first and is put back from the second whatever the test says.
  spread_mask(match_rows, box, mask);
  const bool ok = match_test(match_rows, box_count, 0) != 0;
  copy_row(match_rows, match_rows_saved, box);
  return ok;
}

void unpack(const core_node& node) {
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) {
    cur_cells[i] = node.cell[i];
    cur_class[i] = node.box_class[i];
    cur_mask[i] = node.mask[i];
    // A parked box goes on parked_map alone, so fills over hard_map pass through it; a set-aside
    // box goes on neither map.
    if (cur_class[i] == BOX_PARKED) {
      parked_map[cur_cells[i]] = CELL_BOX;
    } else if (cur_class[i] != BOX_SET_ASIDE) {
      hard_map[cur_cells[i]] = CELL_BOX;
    }
    spread_mask(match_rows_saved, i, cur_mask[i]);
    copy_row(match_rows, match_rows_saved, i);
  }
  cur_player = node.player;
}

// Between pops the maps hold no boxes.
void take_boxes_off(const core_node& node) {
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) {
    if (node.box_class[i] == BOX_SET_ASIDE) continue;
    hard_map[node.cell[i]] = CELL_FLOOR;
    parked_map[node.cell[i]] = CELL_FLOOR;
  }
}

}  // namespace

insert_result core_expand(int32_t box) {
  const int32_t x = cur_cells[box];
  const uint8_t k = cur_class[box];
  const uint64_t m = cur_mask[box];
  const int32_t p0 = cur_player;
  insert_result r = insert_result::stored;

  if (k == BOX_PARKED) {
    if (hard_map[x] != 0) return insert_result::stored;  // a hard box now covers the parked one
    hard_map[x] = CELL_BOX;
    parked_map[x] = CELL_FLOOR;
  }
  generate_pulls(hard_map, box_reach_map, x, p0);
  // Lifted once the walk is done, so that the fills in the relaxations and in core_insert see the
  // old cell as free.
  hard_map[x] = CELL_FLOOR;
  const int32_t targets = pull_target_count;

  if (targets > 1) {
    int32_t t = 0;
    // Relaxing comes first and replaces the ordinary pulls: a box that can be set aside, or else
    // parked, gets that one child. A box already parked may be set aside or pulled on, but not
    // parked again.
    if (set_aside_box(box, x)) {
      r = core_insert(box, cur_player);
    } else if (k != BOX_PARKED && (t = park_box(box, 1)) != 0) {
      r = core_insert(box, cur_player);
      if (r == insert_result::stored) parked_map[t] = CELL_FLOOR;
    } else {
      // Ordinary pulls.
      for (int32_t j = 1; j < targets; ++j) {
        const int32_t w = pull_target_cell[j];
        const uint64_t a = start_cell_mask[w];
        if (dead_map[w] == 2 || parked_map[w] != 0) continue;
        if (a != m && !matching_holds_with(box, a)) continue;
        cur_cells[box] = static_cast<int16_t>(w);
        cur_mask[box] = a;
        cur_class[box] = k == BOX_FREE ? BOX_PULLED_ONCE : BOX_PULLED_MORE;
        // The duplicate check reads the maps, not cur_cells, so the box must stand here before the
        // insert.
        hard_map[w] = CELL_BOX;
        r = core_insert(box, pull_target_player[j]);
        if (r != insert_result::stored) return r;
        hard_map[w] = CELL_FLOOR;
      }
    }
    if (r != insert_result::stored) return r;
  }

  // set_aside_box may have overwritten this row even when it answered false, so it is copied back
  // on every path.
  copy_row(match_rows, match_rows_saved, box);
  if (k == BOX_PARKED) {
    parked_map[x] = CELL_BOX;
  } else {
    hard_map[x] = CELL_BOX;
  }
  cur_cells[box] = static_cast<int16_t>(x);
  cur_class[box] = k;
  cur_mask[box] = m;
  cur_player = p0;
  return insert_result::stored;
}

void core_start() {
  core_reset();
  root_player = goal_zone_count == 1 ? goal_zone_cells[0] : 0;
  core_top_bucket = 0;
  core_node_count = 0;
  core_current = nullptr;
  core_init_state();

  // A root that passes the goal test at once is not reported: its plan would be empty.
  if (root_player != 0) {
    core_insert(-1, root_player);
  } else {
    for (int32_t z = 0; z < goal_zone_count; ++z) core_insert(-1, goal_zone_cells[z]);
  }
  for (int32_t i = 0; i < box_count; ++i) hard_map[cur_cells[i]] = CELL_FLOOR;
}

search_result core_step() {
  core_node* node = core_pop();
  if (node == nullptr) return search_result::queue_empty;
  unpack(*node);
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) {
    if (i == node->moved_box || node->box_class[i] == BOX_SET_ASIDE) continue;
    const insert_result r = core_expand(i);
    if (r != insert_result::stored) {
      // A goal path too long to replay leaves no plan: the search has failed.
      if (r == insert_result::found && !extract_plan()) return search_result::exhausted;
      return search_result_of(r);
    }
    // One box's pulls on a large open board can take tens of milliseconds (a fill for
    // every entry when the player's cell is not free), so a state of 64 boxes can take
    // over a second: the clock is read between boxes. core_start resets the maps.
    if (search_must_stop()) return search_result::stopped;
  }
  take_boxes_off(*node);
  return search_result::go_on;
}

search_result core_search() {
  core_start();
  while (!search_must_stop()) {
    // The side search's turns; its solution ends this search too.
    const search_result turns = side_turns();
    if (turns == search_result::solved || turns == search_result::stopped) return turns;
    const search_result r = core_step();
    if (r != search_result::go_on) return r;
  }
  return search_result::stopped;
}

}  // namespace thread_a
