/*
 * Holds the one working state that the search changes in place, and the two ways of relaxing a
 * box: lifting it off the board, or parking it where the player walks through. Both read what the
 * last generate_pulls left behind, so that walk must be for the same box, which is then taken off
 * hard_map before the call. On success they rewrite the box's cell and class and move the player
 * to his zone's smallest cell; undoing this is the caller's task. core_goal_test finally asks
 * whether one matching gives the boxes distinct start cells.
 */
#include "thread_a/plan/core_state.h"

#include "analysis/position_analysis.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"

namespace thread_a {

int16_t cur_cells[MAX_BOXES];
uint8_t cur_class[MAX_BOXES];
uint64_t cur_mask[MAX_BOXES];
int32_t cur_player;
int32_t hard_map[MAX_CELLS];
int32_t parked_map[MAX_CELLS];
int32_t match_rows[MAX_BOXES * MATCH_COLUMNS];
int32_t match_rows_saved[MAX_BOXES * MATCH_COLUMNS];
int32_t final_match[MAX_BOXES * MATCH_COLUMNS];
int32_t box_reach_map[MAX_CELLS];
int32_t root_player;
int32_t park_blocked_map[MAX_CELLS];
// A start cell marked here does not count as far in set_aside_box and cannot take a set-aside box
// in core_goal_test; while second_pass is 1, park_box avoids marked cells too.
int32_t excluded_start_map[MAX_CELLS];
int32_t second_pass;
int32_t core_reach_mark[MAX_CELLS];

namespace {

int32_t zone_mark[MAX_CELLS];

// The smallest cell the player reaches from cell on hard_map.
int32_t smallest_reachable(int32_t cell) { return zone_fill_cleared(hard_map, zone_mark, cell); }

// Boxes are relaxed away only on problems of more than 4 boxes, or for a box with room
// for at least 11 pull targets.
bool may_relax(int32_t targets) { return box_count > 4 || targets > 10; }

}  // namespace

// With 4 boxes, mask 0b1010 gives the row 1, 0, 1, 0. Columns from box_count on are not written.
void spread_mask(int32_t* matrix, int32_t row, uint64_t mask) {
  const int32_t n = box_count;
  int32_t* r = matrix + row * MATCH_COLUMNS;
  // Bit n-1-j stands for start cell j.
  for (int32_t j = 0; j < n; ++j) r[j] = static_cast<int32_t>((mask >> (n - 1 - j)) & 1u);
}

void copy_row(int32_t* to, const int32_t* from, int32_t row) {
  const int32_t n = box_count;
  for (int32_t j = 0; j < n; ++j) to[row * MATCH_COLUMNS + j] = from[row * MATCH_COLUMNS + j];
}

void core_init_state() {
  const int32_t n = box_count;
  for (int32_t c = 0; c < cell_count; ++c) {
    hard_map[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
    parked_map[c] = CELL_FLOOR;
  }
  for (int32_t i = 0; i < n; ++i) {
    cur_cells[i] = static_cast<int16_t>(goal_cells[i]);
    cur_class[i] = BOX_FREE;
    cur_mask[i] = start_cell_mask[goal_cells[i]];
    hard_map[goal_cells[i]] = CELL_BOX;
    spread_mask(match_rows_saved, i, cur_mask[i]);
    copy_row(match_rows, match_rows_saved, i);
  }
  // With several roots cur_player keeps its old value; core_insert is given each root's cell
  // instead.
  if (root_player != 0) cur_player = root_player;
}

bool core_goal_test() {
  const int32_t n = box_count;
  for (int32_t i = 0; i < n; ++i) {
    int32_t* row = final_match + i * MATCH_COLUMNS;
    for (int32_t j = 0; j < n; ++j) {
      if (cur_class[i] == BOX_SET_ASIDE) {
        const bool has = ((cur_mask[i] >> (n - 1 - j)) & 1u) != 0;
        row[j] = has && excluded_start_map[box_start_cells[j]] == 0 ? 1 : 0;
      } else {
        // A box still on the board can be matched only to the start cell under it; off the start
        // cells its row is all zero and the matching fails.
        row[j] = box_start_cells[j] == cur_cells[i] ? 1 : 0;
      }
    }
  }
  if (match_test(final_match, n, 1) == 0) return false;
  return core_reach_mark[player_start_zone] != 0;
}

bool set_aside_box(int32_t box, int32_t cell) {
  const int32_t n = box_count;
  if (!may_relax(pull_target_count)) return false;
  uint64_t mask = 0;
  int32_t far = 0;
  int32_t* row = match_rows + box * MATCH_COLUMNS;
  for (int32_t j = 0; j < n; ++j) {
    // Shifting before adding puts start cell 0 in the highest bit, as spread_mask expects: with 3
    // boxes and start cells 0 and 2 reached, the mask grows 1, 10, 101 in binary.
    mask <<= 1;
    const int32_t s = box_start_cells[j];
    row[j] = 0;
    if (box_reach_map[s] == 0) continue;
    mask += 1;
    row[j] = 1;
    bool near = s == cell;
    for (int32_t k = 0; k < 8 && !near; ++k) near = s == cell + neighbour8_offset[k];
    if (excluded_start_map[s] == 0 && !near) ++far;
  }
  if (mask == 0 || match_test(match_rows, n, 0) == 0) return false;
  // With at most one far start cell, lifting the box off is worth it only where it could
  // also have been parked.
  if (far <= 1 && park_box(box, 0) == 0) return false;
  cur_cells[box] = 0;
  cur_class[box] = BOX_SET_ASIDE;
  cur_mask[box] = mask;
  // With the box gone the player's zone may have grown, so its smallest cell is looked up again.
  cur_player = smallest_reachable(cur_player);
  return true;
}

int32_t park_box(int32_t box, int32_t commit) {
  const int32_t targets = pull_target_count;
  if (!may_relax(targets) || targets == 1) return 0;
  const int32_t x = cur_cells[box];
  const uint64_t m = cur_mask[box];
  const int32_t w_row = board_width;
  int32_t found = 0, choice = 0;
  // Three suitable cells are required, and the one found first, nearest the end of the list, is
  // chosen. If entries 7, 5 and 2 qualify, the answer is the cell of entry 7; with only 7 and 5 it
  // is 0.
  for (int32_t j = targets - 1; j >= 1 && found < 3; --j) {
    const int32_t w = pull_target_cell[j];
    if (second_pass == 1 && excluded_start_map[w] != 0) continue;
    if (w == x || parked_map[w] != 0 || park_blocked_map[w] != 0) continue;
    // Keeping to cells of equal mask means that parking changes neither cur_mask nor the matching.
    if (start_cell_mask[w] != m) continue;
    // A parked box must leave both axes passable.
    if (hard_map[w - 1] != 0 && hard_map[w + 1] != 0) continue;
    if (hard_map[w - w_row] != 0 && hard_map[w + w_row] != 0) continue;
    // ... and must not cut the player off from the box's old cell.
    hard_map[w] = CELL_BOX;
    zone_fill_cleared(hard_map, zone_mark, pull_target_player[j]);
    hard_map[w] = CELL_FLOOR;
    if (zone_mark[x] == 0) continue;
    if (found++ == 0) choice = w;
  }
  if (found < 3) return 0;
  if (commit == 0) return choice;
  parked_map[choice] = CELL_BOX;
  cur_cells[box] = static_cast<int16_t>(choice);
  cur_class[box] = BOX_PARKED;
  cur_player = smallest_reachable(cur_player);
  return choice;
}

}  // namespace thread_a
