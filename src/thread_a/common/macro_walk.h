#pragma once
#include <cstdint>

#include "base/run_state.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/common/search_result.h"

namespace thread_a {

// One box's macro moves on bidi_board, the other boxes standing still: the expansion of
// both bidirectional searches over whole box moves (the side search and the last search).
// Thread A only.
struct macro_walk_scratch {
  int32_t cell[WALK_ENTRIES];
  int32_t zone[WALK_ENTRIES];
  int32_t sides[WALK_ENTRIES];
  int32_t seen[MAX_CELLS];  // side bits already recorded per cell
  int32_t mark[MAX_CELLS];
};
extern macro_walk_scratch macro_walk;

// The side bits of cell whose neighbour is marked.
inline int32_t marked_sides(const int32_t* mark, int32_t cell) {
  int32_t sides = 0;
  for (int32_t b = SIDE_UP; b <= SIDE_LEFT; b <<= 1)
    if (mark[cell + dir_offset_by_bit[b]] != 0) sides |= b;
  return sides;
}

// Every cell box i reaches by macro pulls (Pull) or pushes from the player's reach, walked
// breadth-first; a pull needs the box's new cell and the player's next one free, a push
// one cell. A move must end on a cell of masks; keep(cell, zone, from) judges it with the
// box standing there. The kept cells are offered to store(i, zone), last found first,
// with the box on the cell in board and list, except cells marked 2 in dead, which are
// crossed but never end a move. stored, with board and list as found, or store's first
// other answer; stopped, with board and list as found, when the run must end part way: on
// a large open board one box's walk takes a long time.
template <bool Pull, class Keep, class Store>
insert_result macro_walk_box(const int32_t* reach, int32_t i, const uint64_t* masks,
                             const int32_t* dead, Keep keep, Store store) {
  macro_walk_scratch& w = macro_walk;
  const int32_t x = bidi_box_cells[i];
  const int32_t s0 = marked_sides(reach, x);
  if (s0 == 0) return insert_result::stored;
  for (int32_t c = 0; c < cell_count; ++c) w.seen[c] = 0;
  w.seen[x] = s0;
  w.cell[0] = x;
  w.sides[0] = s0;
  int32_t count = 1;
  bidi_board[x] = CELL_FLOOR;
  for (int32_t e = 0; e < count; ++e) {
    // Every 32 entries: a few fills each, so the clock is read every millisecond or so.
    if ((e & 31) == 0 && search_must_stop()) {
      bidi_board[x] = CELL_BOX;
      return insert_result::stopped;
    }
    const int32_t y = w.cell[e];
    for (int32_t b = SIDE_UP; b <= SIDE_LEFT; b <<= 1) {
      if ((w.sides[e] & b) == 0) continue;
      const int32_t f = dir_offset_by_bit[b];
      // A pull draws the box onto the player's cell, who steps back; a push moves it away.
      const int32_t t = Pull ? y + f : y - f;
      const int32_t player = Pull ? y + 2 * f : y;
      if (bidi_board[t] != 0 || masks[t] == 0 || (w.seen[t] & b) != 0) continue;
      if (Pull && bidi_board[player] != 0) continue;
      bidi_board[t] = CELL_BOX;
      bidi_box_cells[i] = t;
      const int32_t z = zone_fill_cleared(bidi_board, w.mark, player);
      const int32_t sides = marked_sides(w.mark, t);
      w.seen[t] |= sides;
      if (keep(t, z, y)) {
        w.cell[count] = t;
        w.zone[count] = z;
        w.sides[count] = sides;
        ++count;
      }
      bidi_board[t] = CELL_FLOOR;
    }
  }
  for (int32_t e = count - 1; e >= 1; --e) {
    const int32_t t = w.cell[e];
    if (dead[t] == 2) continue;
    bidi_box_cells[i] = t;
    bidi_board[t] = CELL_BOX;
    const insert_result r = store(i, w.zone[e]);
    bidi_board[t] = CELL_FLOOR;
    if (r != insert_result::stored) return r;
  }
  bidi_board[x] = CELL_BOX;
  bidi_box_cells[i] = x;
  return insert_result::stored;
}

}  // namespace thread_a
