#include "run/portfolio/replay_check.h"

#include "base/move_string.h"
#include "board/board_model.h"

// Replays on the level codes as read, so boxes the reader froze into walls still count as
// boxes and floor walled up later is still floor.
int32_t replay_check() {
  int32_t grid[MAX_CELLS];
  for (int32_t c = 0; c < cell_count; ++c) grid[c] = level_cells[c];
  int32_t p = replay_start;

  for (int32_t i = 0; i < MAX_SOLUTION_LETTERS && solution_text[i] != '\0'; ++i) {
    const int32_t code = move_letter_code(solution_text[i]);
    if (code < 0) return 0;  // the string holds only the eight move letters
    const int32_t d = code & 3;
    const bool push = code >= 4;

    grid[p] -= CELL_PLAYER;
    const int32_t q = p + dir_offset[d];
    // An accepted level is walled in; the range test only guards unchecked grids.
    if (q < 0 || q >= cell_count || grid[q] == CELL_WALL) return 0;
    if (grid[q] & CELL_BOX) {
      if (!push) return 0;
      grid[q] -= CELL_BOX;
      const int32_t t = q + dir_offset[d];
      if (t < 0 || t >= cell_count || (grid[t] & (CELL_BOX | CELL_WALL))) return 0;
      grid[t] += CELL_BOX;
    } else if (push) {
      return 0;
    }
    grid[q] += CELL_PLAYER;
    p = q;
  }

  for (int32_t c = 0; c < cell_count; ++c)
    if (grid[c] == CELL_GOAL || grid[c] == CELL_BOX) return 0;
  return 1;
}
