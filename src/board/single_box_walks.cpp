#include "board/single_box_walks.h"

#include <cstring>

#include "board/board_model.h"
#include "board/floor_cut_map.h"
#include "board/region_fills.h"

int32_t pull_target_count;
int32_t pull_target_cell[WALK_ENTRIES];
int32_t pull_target_player[WALK_ENTRIES];
int32_t pull_target_sides[WALK_ENTRIES];
int32_t push_sides_used;

namespace {

// Mark map of the walks' player fills. It is all zero between fills: each fill clears the
// cells it marked (they are exactly its queue), which is far cheaper than clearing the map.
thread_local int32_t walk_mark[MAX_CELLS];
// Side bits of each closure entry.
thread_local int32_t closure_sides[WALK_ENTRIES];
// Records of pull_closure_scratch, whose caller keeps only the sides map.
thread_local int32_t scratch_cells[WALK_ENTRIES];
thread_local int32_t scratch_from[WALK_ENTRIES];

// The player's region from start on a board with the box on `box`: returns its zone and
// leaves in *reached the side bits of `box` the region touches.
inline int32_t player_region(const int32_t* board, int32_t start, int32_t box, int32_t* reached) {
  int32_t* mark = walk_mark;
  int32_t queue[MAX_CELLS];
  const int32_t o0 = dir_offset[0], o1 = dir_offset[1], o2 = dir_offset[2], o3 = dir_offset[3];
  int32_t head = 0, tail = 0;
  int32_t zone = start;
  mark[start] = 1;
  queue[tail++] = start;
  while (head < tail) {
    const int32_t c = queue[head++];
    if (c < zone) zone = c;
    int32_t n = c + o0;
    if (board[n] == CELL_FLOOR && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
    n = c + o1;
    if (board[n] == CELL_FLOOR && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
    n = c + o2;
    if (board[n] == CELL_FLOOR && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
    n = c + o3;
    if (board[n] == CELL_FLOOR && mark[n] == 0) { mark[n] = 1; queue[tail++] = n; }
  }
  int32_t sides = 0;
  if (mark[box + o0]) sides |= SIDE_UP;
  if (mark[box + o1]) sides |= SIDE_RIGHT;
  if (mark[box + o2]) sides |= SIDE_DOWN;
  if (mark[box + o3]) sides |= SIDE_LEFT;
  for (int32_t i = 0; i < tail; ++i) mark[queue[i]] = 0;
  *reached = sides;
  return zone;
}

// A cut map of the board with the box lifted tells a walk, for every cell the box reaches,
// which of its sides the player reaches and his zone, instead of one fill per entry.
struct own_cut_map {
  // The sides of the box the player reaches from his cell, and his zone when asked.
  int32_t begin(int32_t* board, int32_t box, int32_t player, int32_t* zone) const {
    board[box] = CELL_FLOOR;
    cut_map_build(board, box);
    board[box] = CELL_BOX;
    int32_t s = 0;
    if (cut_map_holds(player)) {
      s = cut_map_sides(box, player);
      if (zone != nullptr) *zone = cut_map_zone(box, player);
    } else if (zone != nullptr) {
      // The player's region does not touch the box: only his zone is wanted.
      *zone = player_region(board, player, box, &s);
    }
    return s;
  }
  // With the box on d (the board showing it lifted): the sides of d the player reaches from
  // start, and his zone when asked.
  int32_t look(const int32_t*, int32_t d, int32_t start, int32_t* zone) const {
    if (zone != nullptr) *zone = cut_map_zone(d, start);
    return cut_map_sides(d, start);
  }
};

// One breadth-first walk over (box cell, player region) states. A state is named by one side
// bit of its cell: two regions touching the same side are the same region.
// Generators record the player's zone per entry; closures record the player's cell.
// Globals: the generators also leave their count and sides in the shared target list.
template <bool Pull, bool Generator, bool Globals = Generator>
int32_t walk(int32_t* board, int32_t* sides, int32_t box, int32_t player, int32_t* cells,
             int32_t* where, int32_t* entry_sides, int32_t* depths = nullptr) {
  const own_cut_map map;
  if (Globals && !Pull) push_sides_used = 0;
  const bool mapped = player != box && board[player] == CELL_FLOOR;
  int32_t s0 = 0;
  int32_t z0 = 0;
  if (mapped) {
    s0 = map.begin(board, box, player, Generator ? &z0 : nullptr);
  } else {
    z0 = player_region(board, player, box, &s0);
  }
  if (!Generator && s0 == 0) return 0;
  std::memset(sides, 0, sizeof(int32_t) * static_cast<size_t>(cell_count));
  sides[box] = s0;
  cells[0] = box;
  where[0] = Generator ? z0 : player;
  entry_sides[0] = s0;
  if (depths != nullptr) depths[0] = 0;
  int32_t count = 1;
  if (Globals) pull_target_count = 1;
  if (s0 == 0) return 1;

  board[box] = CELL_FLOOR;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t c = cells[i];
    const int32_t s = entry_sides[i];
    for (int32_t e = SIDE_UP; e <= SIDE_LEFT; e <<= 1) {
      if ((s & e) == 0) continue;
      const int32_t o = dir_offset_by_bit[e];
      int32_t d, start;
      if (Pull) {
        // The player stands on c + o and steps back to c + 2o, drawing the box after it.
        d = c + o;
        const int32_t t = d + o;
        if (board[t] != CELL_FLOOR || (sides[d] & e) != 0) continue;
        start = t;
      } else {
        // The player stands on c + o and ends on c, the box goes to c - o.
        d = c - o;
        if (board[d] != CELL_FLOOR || (sides[d] & e) != 0) continue;
        start = Generator ? c + o : c;
      }
      int32_t reached;
      int32_t z = 0;
      if (mapped) {
        reached = map.look(board, d, start, Generator ? &z : nullptr);
      } else {
        board[d] = CELL_BOX;
        z = player_region(board, start, d, &reached);
        board[d] = CELL_FLOOR;
      }
      sides[d] |= reached;
      cells[count] = d;
      where[count] = Generator ? z : (Pull ? start : c);
      entry_sides[count] = reached;
      if (depths != nullptr) depths[count] = depths[i] + 1;
      ++count;
      if (Globals && !Pull) push_sides_used |= e;
    }
  }
  board[box] = CELL_BOX;
  if (Globals) pull_target_count = count;
  return count;
}

}  // namespace

int32_t generate_pulls(int32_t* board, int32_t* sides, int32_t box, int32_t player) {
  return walk<true, true>(board, sides, box, player, pull_target_cell, pull_target_player,
                          pull_target_sides);
}

int32_t generate_pushes(int32_t* board, int32_t* sides, int32_t box, int32_t player) {
  return walk<false, true>(board, sides, box, player, pull_target_cell, pull_target_player,
                           pull_target_sides);
}

int32_t push_closure(int32_t* board, int32_t* sides, int32_t box, int32_t player,
                     int32_t* cells, int32_t* from) {
  return walk<false, false>(board, sides, box, player, cells, from, closure_sides);
}

int32_t pull_closure(int32_t* board, int32_t* sides, int32_t box, int32_t player,
                     int32_t* cells, int32_t* from) {
  return walk<true, false>(board, sides, box, player, cells, from, closure_sides);
}

int32_t push_zones(int32_t* board, int32_t* sides, int32_t box, int32_t player, int32_t* cells,
                   int32_t* zones, int32_t* entry_sides, int32_t* pushes) {
  return walk<false, true, false>(board, sides, box, player, cells, zones, entry_sides, pushes);
}

int32_t pull_closure_scratch(int32_t* board, int32_t* sides, int32_t box, int32_t player) {
  return walk<true, false>(board, sides, box, player, scratch_cells, scratch_from,
                           closure_sides);
}

int32_t push_zones_lifted(int32_t* board, int32_t* sides, int32_t box, int32_t player, floor_cut_map& map,
                          int32_t* cells, int32_t* zones, int32_t* entry_sides, int32_t* pushes, int32_t* pieces,
                          const uint8_t* live) {
  if (player == box || board[player] != CELL_FLOOR) {
    // No region of the player's to read from the map: the walk of fills, then the counts.
    const int32_t all = push_zones(board, sides, box, player, cells, zones, entry_sides, pushes);
    map.lift(box);
    int32_t count = 0;
    for (int32_t k = 0; k < all; ++k) {
      sides[cells[k]] = 0;
      if (k > 0 && live != nullptr && !live[cells[k]]) continue;
      cells[count] = cells[k];
      zones[count] = zones[k];
      entry_sides[count] = entry_sides[k];
      pushes[count] = pushes[k];
      pieces[count] = map.pieces(cells[k]);
      ++count;
    }
    return count;
  }
  map.lift(box);
  const int32_t own = map.label(player);
  int32_t s0 = 0;
  for (int32_t d = 0; d < 4; ++d)
    if (map.label(box + dir_offset[d]) == own) s0 |= 1 << d;
  cells[0] = box;
  zones[0] = map.region_zone(own);
  entry_sides[0] = s0;
  pushes[0] = 0;
  pieces[0] = map.pieces(box);
  if (s0 == 0) return 1;
  sides[box] = s0;
  int32_t count = 1;
  board[box] = CELL_FLOOR;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t c = cells[i];
    const int32_t s = entry_sides[i];
    for (int32_t e = SIDE_UP; e <= SIDE_LEFT; e <<= 1) {
      if ((s & e) == 0) continue;
      // The player stands on c + o and ends on c, the box goes to c - o.
      const int32_t o = dir_offset_by_bit[e];
      const int32_t d = c - o;
      if (board[d] != CELL_FLOOR || (sides[d] & e) != 0) continue;
      // Nothing a box reaches from a lost cell is any less lost.
      if (live != nullptr && !live[d]) continue;
      const int32_t reached = map.sides(board, d, c + o, &zones[count], &pieces[count]);
      sides[d] |= reached;
      cells[count] = d;
      entry_sides[count] = reached;
      pushes[count] = pushes[i] + 1;
      ++count;
    }
  }
  board[box] = CELL_BOX;
  for (int32_t k = 0; k < count; ++k) sides[cells[k]] = 0;
  return count;
}
