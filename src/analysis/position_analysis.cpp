#include "analysis/position_analysis.h"

#include <cstring>

#include "base/status_codes.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"

int32_t phase_board[MAX_CELLS];
int32_t box_count;
int32_t box_start_cells[MAX_BOXES];
int32_t goal_cells[MAX_BOXES];
int32_t player_start_zone;
uint64_t goal_mask[MAX_CELLS];
uint64_t start_cell_mask[MAX_CELLS];
int32_t dead_map[MAX_CELLS];
int32_t analysis_matrix[64 * 64];

namespace {

// The analysis runs on the main thread and later on thread A, so its scratch is per thread.
struct AnalysisScratch {
  int32_t first_boxes[MAX_CELLS];  // box list of the position as given
  int32_t first_goals[MAX_CELLS];  // goal list of the position as given
  int32_t mark[MAX_CELLS];
  int32_t sides[MAX_CELLS];
  int32_t reach[MAX_CELLS];  // OR of the sides maps of one goal's pulls
  int32_t dist[MAX_CELLS];
  int32_t score[MAX_BOXES];
  int32_t run[MAX_SIDE];  // cells of the tunnel run being walked
};
thread_local AnalysisScratch scratch;

void clear_cells(int32_t* a) { std::memset(a, 0, sizeof(int32_t) * static_cast<size_t>(cell_count)); }

// A seeded shuffle of n cells: Fisher-Yates on a 64-bit mixing sequence.
void shuffle_cells(int32_t* cells, int32_t n, uint64_t seed) {
  uint64_t state = seed;
  for (int32_t i = n - 1; i > 0; --i) {
    state += 0x9e3779b97f4a7c15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    const int32_t j = static_cast<int32_t>(z % static_cast<uint64_t>(i + 1));
    const int32_t t = cells[i];
    cells[i] = cells[j];
    cells[j] = t;
  }
}

// The box list and the goal list, each by its own sequence of the seed.
void shuffle_lists(int32_t n, uint32_t seed) {
  if (seed == 0) return;
  shuffle_cells(box_start_cells, n, seed);
  shuffle_cells(goal_cells, n, static_cast<uint64_t>(seed) << 32);
}

// Repeated neighbour swaps; equal scores never swap, so ties keep their order.
void bubble_sort_by_score(int32_t* cells, int32_t* score, int32_t n) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int32_t i = 0; i + 1 < n; ++i) {
      if (score[i + 1] < score[i]) {
        int32_t t = score[i]; score[i] = score[i + 1]; score[i + 1] = t;
        t = cells[i]; cells[i] = cells[i + 1]; cells[i + 1] = t;
        swapped = true;
      }
    }
  }
}

// Two or more separate wall groups around the cell: a box there splits the player's space.
bool is_gate_cell(int32_t c) {
  bool wall[8];
  for (int32_t k = 0; k < 8; ++k) wall[k] = phase_board[c + neighbour8_offset[k]] != CELL_FLOOR;
  // A diagonal between two orthogonal walls closes the corner.
  for (int32_t k = 1; k < 8; k += 2)
    if (wall[k - 1] && wall[(k + 1) & 7]) wall[k] = true;
  int32_t groups = 0;
  for (int32_t k = 0; k < 8; ++k)
    if (wall[k] && !wall[(k + 1) & 7]) ++groups;
  return groups >= 2;
}

// Marks a finished run of tunnel cells. A box in a tunnel without a goal can only rest on
// one cell worth keeping: the last box of the run, or the middle when there is none.
void mark_tunnel_run(const int32_t* run, int32_t length, int32_t last_box, bool has_goal) {
  if (length < 2) return;
  if (has_goal) {
    for (int32_t i = 0; i < length; ++i) {
      const int32_t c = run[i];
      dead_map[c] = (phase_board[c] == CELL_BOX || goal_map[c] == 1) ? 1 : 2;
    }
    return;
  }
  const int32_t resting = last_box >= 0 ? last_box : run[length / 2];
  for (int32_t i = 0; i < length; ++i) {
    const int32_t c = run[i];
    dead_map[c] = (c == resting || phase_board[c] == CELL_BOX) ? 1 : 2;
  }
}

// Walks line_count lines of step_count cells each; a tunnel cell is open, with walls on both
// sides across the walk (at -across and +across). A run still open at a line's end is left.
void scan_tunnels(int32_t first_line, int32_t line_count, int32_t line_stride,
                  int32_t step_count, int32_t step_stride, int32_t across) {
  int32_t* run = scratch.run;
  for (int32_t l = 0; l < line_count; ++l) {
    int32_t length = 0, last_box = -1;
    bool has_goal = false;
    for (int32_t s = 0; s < step_count; ++s) {
      const int32_t c = first_line + l * line_stride + s * step_stride;
      const bool tunnel = phase_board[c] != CELL_WALL &&
                          phase_board[c - across] == CELL_WALL &&
                          phase_board[c + across] == CELL_WALL;
      if (tunnel) {
        if (length < MAX_SIDE) run[length++] = c;
        if (phase_board[c] == CELL_BOX) last_box = c;
        if (goal_map[c] == 1) has_goal = true;
      } else {
        mark_tunnel_run(run, length, last_box, has_goal);
        length = 0;
        last_box = -1;
        has_goal = false;
      }
    }
  }
}

}  // namespace

int32_t analyse_position(const int32_t* b, int32_t a, uint32_t order_seed, bool whole_order) {
  AnalysisScratch& s = scratch;
  player_start_zone = a;

  // 1. Lists, and whether some cell holds a box without a goal or a goal without a box.
  std::memcpy(phase_board, b, sizeof(int32_t) * static_cast<size_t>(cell_count));
  int32_t boxes = 0, goals = 0;
  bool mismatch = false;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (b[c] == CELL_WALL) continue;
    if (b[c] == CELL_BOX) s.first_boxes[boxes++] = c;
    if (goal_map[c] == 1) s.first_goals[goals++] = c;
    if (boxes != goals) mismatch = true;
  }
  box_count = boxes;
  for (int32_t i = 0; i < boxes && i < MAX_BOXES; ++i) box_start_cells[i] = s.first_boxes[i];
  for (int32_t i = 0; i < goals && i < MAX_BOXES; ++i) goal_cells[i] = s.first_goals[i];

  // 2. Solved (a level read already solved is analysed all the same).
  if (!mismatch && level_solved == 0) {
    box_count = 0;
    return STATUS_SOLVED;
  }

  // 3. Boxes that the player can push at all, removed until none is left to remove.
  bool changed = true;
  while (changed) {
    changed = false;
    clear_cells(s.mark);
    zone_fill(phase_board, s.mark, a);
    for (int32_t i = 0; i < boxes; ++i) {
      const int32_t x = s.first_boxes[i];
      if (phase_board[x] != CELL_BOX) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        if (s.mark[x - o] != 0 && phase_board[x + o] == CELL_FLOOR) {
          phase_board[x] = CELL_FLOOR;
          changed = true;
          break;
        }
      }
    }
  }
  // 4. A box that never moves is dead off a goal and a wall on one.
  for (int32_t i = 0; i < boxes; ++i) {
    const int32_t x = s.first_boxes[i];
    if (phase_board[x] != CELL_BOX) continue;
    if (goal_map[x] != 1) return 0;
    phase_board[x] = CELL_WALL;
  }

  // 5.-6. Goal configuration: empty every goal onto which a box can be pushed from some
  // side (two free cells in line), until none is left to empty.
  for (int32_t i = 0; i < goals; ++i)
    if (phase_board[s.first_goals[i]] != CELL_WALL) phase_board[s.first_goals[i]] = CELL_BOX;
  changed = true;
  while (changed) {
    changed = false;
    for (int32_t i = 0; i < goals; ++i) {
      const int32_t g = s.first_goals[i];
      if (phase_board[g] != CELL_BOX) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t o = dir_offset[d];
        if (phase_board[g - o] == CELL_FLOOR && phase_board[g - 2 * o] == CELL_FLOOR) {
          phase_board[g] = CELL_FLOOR;
          changed = true;
          break;
        }
      }
    }
  }
  // 7. A goal no box can reach is dead unless its own box already stands there for good.
  for (int32_t i = 0; i < goals; ++i) {
    const int32_t g = s.first_goals[i];
    if (phase_board[g] != CELL_BOX) continue;
    if (b[g] != CELL_BOX) return 0;
    phase_board[g] = CELL_WALL;
  }

  // 8. Only walls are left: floor the player cannot reach becomes wall.
  clear_cells(s.mark);
  zone_fill(phase_board, s.mark, a);
  for (int32_t c = 0; c < cell_count; ++c)
    if (s.mark[c] == 0) phase_board[c] = CELL_WALL;

  // 9. Boxes back.
  for (int32_t i = 0; i < boxes; ++i)
    if (phase_board[s.first_boxes[i]] != CELL_WALL) phase_board[s.first_boxes[i]] = CELL_BOX;

  // 10. Dead ends without a goal are walled up; a player inside one steps out while the
  // cell in front of him is free.
  changed = true;
  while (changed) {
    changed = false;
    for (int32_t c = 0; c < cell_count; ++c) {
      if (phase_board[c] != CELL_FLOOR || goal_map[c] != 0) continue;
      int32_t open = 0, m = -1;
      for (int32_t d = 0; d < 4 && open < 2; ++d) {
        const int32_t n = c + dir_offset[d];
        if (phase_board[n] != CELL_WALL) {
          ++open;
          m = n;
        }
      }
      if (open != 1) continue;
      if (c == a) {
        if (phase_board[m] != CELL_FLOOR) continue;
        a = m;
      }
      phase_board[c] = CELL_WALL;
      changed = true;
    }
  }

  // 11.
  clear_cells(s.mark);
  player_start_zone = zone_fill(phase_board, s.mark, a);

  // 12. Final lists; the board keeps walls only.
  boxes = 0;
  goals = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    if (phase_board[c] == CELL_WALL) continue;
    if (phase_board[c] == CELL_BOX) {
      if (boxes == MAX_BOXES) {  // more boxes than a 64-bit mask can name
        box_count = boxes;
        return 0;
      }
      box_start_cells[boxes++] = c;
    }
    if (goal_map[c] == 1) {
      if (goals == MAX_BOXES) return 0;
      goal_cells[goals++] = c;
    }
    phase_board[c] = CELL_FLOOR;
  }
  box_count = boxes;
  if (goals != boxes) return 0;
  const int32_t n = boxes;

  // A shuffle before the stable sorts below changes only the order of equal scores.
  if (!whole_order) shuffle_lists(n, order_seed);

  // 13. Box order: boxes near many goals, and near goals hemmed in by walls, come first.
  for (int32_t j = 0; j < n; ++j) s.score[j] = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t g = goal_cells[i];
    int32_t weight = 1;
    for (int32_t d = 0; d < 4; ++d)
      if (phase_board[g + dir_offset[d]] == CELL_WALL) ++weight;
    distance_fill(phase_board, s.dist, g);
    for (int32_t j = 0; j < n; ++j) s.score[j] += weight * s.dist[box_start_cells[j]];
  }
  bubble_sort_by_score(box_start_cells, s.score, n);

  // 14. Goal order: goals near the boxes come first.
  for (int32_t i = 0; i < n; ++i) s.score[i] = 0;
  for (int32_t j = 0; j < n; ++j) {
    distance_fill(phase_board, s.dist, box_start_cells[j]);
    for (int32_t i = 0; i < n; ++i) s.score[i] += s.dist[goal_cells[i]];
  }
  bubble_sort_by_score(goal_cells, s.score, n);
  if (whole_order) shuffle_lists(n, order_seed);

  // 15. Goal masks: every cell from which a lone box can still be pushed onto each goal,
  // found by pulling the box off the goal from every player region around it.
  std::memset(goal_mask, 0, sizeof(uint64_t) * static_cast<size_t>(cell_count));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t g = goal_cells[i];
    phase_board[g] = CELL_BOX;
    clear_cells(s.mark);
    clear_cells(s.reach);
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t f = g + dir_offset[d];
      if (phase_board[f] != CELL_FLOOR || s.mark[f] != 0) continue;
      zone_fill(phase_board, s.mark, f);
      generate_pulls(phase_board, s.sides, g, f);
      for (int32_t c = 0; c < cell_count; ++c) s.reach[c] |= s.sides[c];
    }
    phase_board[g] = CELL_FLOOR;
    for (int32_t c = 0; c < cell_count; ++c)
      goal_mask[c] = 2 * goal_mask[c] + (s.reach[c] != 0 ? 1 : 0);
  }

  // 16. Start-cell masks: every cell to which each lone box can be pushed.
  std::memset(start_cell_mask, 0, sizeof(uint64_t) * static_cast<size_t>(cell_count));
  for (int32_t j = 0; j < n; ++j) {
    const int32_t x = box_start_cells[j];
    phase_board[x] = CELL_BOX;
    generate_pushes(phase_board, s.sides, x, player_start_zone);
    phase_board[x] = CELL_FLOOR;
    for (int32_t c = 0; c < cell_count; ++c)
      start_cell_mask[c] = 2 * start_cell_mask[c] + (s.sides[c] != 0 ? 1 : 0);
  }

  // 17. A cell no box can reach from its start, or from which no goal can be reached, is
  // useless both ways.
  for (int32_t c = 0; c < cell_count; ++c) {
    if (goal_mask[c] == 0 || start_cell_mask[c] == 0) {
      goal_mask[c] = 0;
      start_cell_mask[c] = 0;
    }
  }

  // 18. Goals against boxes, then goals against start cells.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      analysis_matrix[i * MATCH_COLUMNS + j] =
          static_cast<int32_t>((goal_mask[box_start_cells[j]] >> (n - 1 - i)) & 1);
  if (match_test(analysis_matrix, n, 0) == 0) return 0;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      analysis_matrix[j * MATCH_COLUMNS + i] =
          static_cast<int32_t>((start_cell_mask[goal_cells[j]] >> (n - 1 - i)) & 1);
  if (match_test(analysis_matrix, n, 0) == 0) return 0;

  // 19. Gate cells.
  std::memset(dead_map, 0, sizeof dead_map);
  for (int32_t c = 0; c < cell_count; ++c)
    if (phase_board[c] == CELL_FLOOR && is_gate_cell(c)) dead_map[c] = 1;

  // 20.
  for (int32_t j = 0; j < n; ++j) phase_board[box_start_cells[j]] = CELL_BOX;

  // 21. Tunnels: vertical runs (walls left and right), then horizontal runs (walls above
  // and below), whose marks win.
  const int32_t w = board_width;
  scan_tunnels(w + 1, w - 2, 1, board_rows - 2, w, 1);
  scan_tunnels(w + 1, board_rows - 2, w, w - 2, 1, w);
  return 1;
}
