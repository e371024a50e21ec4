#include "analysis/goal_zones.h"

#include <cstring>

#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "board/region_fills.h"

int32_t goal_zone_cells[GOAL_ZONE_SLOTS];
int32_t goal_zone_count;
int32_t goal_room_flag;

namespace {

// Regions of fewer than 5 cells are passed over while larger ones exist; when none of
// those is usable the small ones are tried, so that a goal configuration that leaves the
// player only a small pocket still has a region to end in.
constexpr int32_t MIN_REGION_CELLS = 5;
constexpr int32_t MAX_REGIONS = MAX_CELLS;

// Runs once on the main thread before the search threads exist.
int32_t config_board[MAX_CELLS];  // walls, a box on every goal, floor elsewhere
int32_t visited[MAX_CELLS];
int32_t counted[MAX_CELLS];
int32_t region_cell[MAX_REGIONS];
int32_t region_size[MAX_REGIONS];
int32_t accepted_cell[MAX_REGIONS];
int32_t accepted_size[MAX_REGIONS];
int32_t keep_order[MAX_REGIONS];
int32_t kept_flag[MAX_REGIONS];

void clear_cells(int32_t* a) { std::memset(a, 0, sizeof(int32_t) * static_cast<size_t>(cell_count)); }

bool interior_cell(int32_t c) {
  if (c < 0 || c >= cell_count) return false;
  const int32_t row = c / board_width, col = c % board_width;
  return row > 0 && row < board_rows - 1 && col > 0 && col < board_width - 1;
}

// Pulls boxes off their goals with the player starting in the region of s, as long as some
// box can be pulled; returns how many came off. Leaves the player's final reach in visited.
int32_t pull_boxes_from(int32_t s, const int32_t* goals, int32_t n) {
  int32_t pulled = 0;
  bool pulled_in_sweep = true;
  while (pulled_in_sweep && pulled < n) {
    pulled_in_sweep = false;
    clear_cells(visited);
    zone_fill(config_board, visited, s);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t g = goals[i];
      if (config_board[g] == CELL_FLOOR) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        // The player stands beside the box and has room to step back.
        if (visited[g + o] != 0 && config_board[g + 2 * o] == CELL_FLOOR) {
          ++pulled;
          pulled_in_sweep = true;
          config_board[g] = CELL_FLOOR;
          clear_cells(visited);
          zone_fill(config_board, visited, s);
          break;
        }
      }
    }
  }
  return pulled;
}

// Largest first: each position takes the first of the largest later entries when it is
// strictly larger, so equal sizes move only when a larger one is swapped past them.
void order_largest_first(int32_t* cells, int32_t* sizes, int32_t count) {
  for (int32_t p = 0; p + 1 < count; ++p) {
    int32_t best = p + 1;
    for (int32_t q = p + 2; q < count; ++q)
      if (sizes[q] > sizes[best]) best = q;
    if (sizes[best] > sizes[p]) {
      int32_t t = sizes[p]; sizes[p] = sizes[best]; sizes[best] = t;
      t = cells[p]; cells[p] = cells[best]; cells[best] = t;
    }
  }
}

// More accepted regions than slots: keep the largest ones (ties by the order found),
// still in the order found.
int32_t keep_largest(int32_t* cells, int32_t* sizes, int32_t count, int32_t slots) {
  if (count <= slots) return count;
  // Stable insertion sort of positions by size, largest first.
  for (int32_t i = 0; i < count; ++i) {
    int32_t k = i;
    while (k > 0 && sizes[keep_order[k - 1]] < sizes[i]) {
      keep_order[k] = keep_order[k - 1];
      --k;
    }
    keep_order[k] = i;
  }
  for (int32_t i = 0; i < count; ++i) kept_flag[i] = 0;
  for (int32_t k = 0; k < slots; ++k) kept_flag[keep_order[k]] = 1;
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (kept_flag[i] == 0) continue;
    cells[kept] = cells[i];
    sizes[kept] = sizes[i];
    ++kept;
  }
  return kept;
}

// Records the regions of at least min_cells cells and keeps those from which every box can
// be pulled off its goal (a lone region needs no test); returns how many were kept.
int32_t accept_regions(int32_t min_cells, const int32_t* goals, int32_t goal_total, int32_t n) {
  // Regions of the goal configuration, each named by its smallest cell.
  int32_t regions = 0;
  clear_cells(visited);
  for (int32_t c = 0; c < cell_count; ++c) {
    if (config_board[c] != CELL_FLOOR || visited[c] != 0) continue;
    zone_fill(config_board, visited, c);
    clear_cells(counted);
    zone_fill(config_board, counted, c);
    int32_t size = 0;
    for (int32_t k = 0; k < cell_count; ++k) size += counted[k];
    if (size >= min_cells && regions < MAX_REGIONS) {
      region_cell[regions] = c;
      region_size[regions] = size;
      ++regions;
    }
  }

  if (regions == 1) {
    accepted_cell[0] = region_cell[0];
    accepted_size[0] = region_size[0];
    return 1;
  }

  int32_t accepted = 0;
  for (int32_t r = 0; r < regions; ++r) {
    const int32_t s = region_cell[r];
    const int32_t pulled = pull_boxes_from(s, goals, goal_total);
    if (pulled == n) {
      accepted_cell[accepted] = s;
      accepted_size[accepted] = region_size[r];
      ++accepted;
    } else {
      // Many start boxes in a region that can free few goals: the goals form a room of
      // their own.
      int32_t start_boxes = 0;
      for (int32_t k = 0; k < cell_count; ++k)
        if (visited[k] != 0 && board[k] == CELL_BOX) ++start_boxes;
      if (start_boxes > pulled + 3) goal_room_flag = 1;
    }
    for (int32_t i = 0; i < goal_total; ++i) config_board[goals[i]] = CELL_BOX;
  }

  return accepted;
}

}  // namespace

void find_goal_zones() {
  goal_zone_count = 0;
  goal_room_flag = 0;
  int32_t n = box_count;
  if (n < 0) n = 0;
  if (n > MAX_BOXES) n = MAX_BOXES;
  // Goal cells that cannot belong to this board (a position found dead before its lists
  // were final) are left out rather than read past the grid.
  int32_t goals[MAX_BOXES];
  int32_t goal_total = 0;
  for (int32_t i = 0; i < n; ++i)
    if (interior_cell(goal_cells[i])) goals[goal_total++] = goal_cells[i];

  for (int32_t c = 0; c < cell_count; ++c)
    config_board[c] = phase_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  for (int32_t i = 0; i < goal_total; ++i) config_board[goals[i]] = CELL_BOX;

  int32_t accepted = accept_regions(MIN_REGION_CELLS, goals, goal_total, n);
  if (accepted == 0) accepted = accept_regions(1, goals, goal_total, n);
  accepted = keep_largest(accepted_cell, accepted_size, accepted, GOAL_ZONE_SLOTS);
  order_largest_first(accepted_cell, accepted_size, accepted);
  for (int32_t i = 0; i < accepted; ++i) goal_zone_cells[i] = accepted_cell[i];
  goal_zone_count = accepted;
}
