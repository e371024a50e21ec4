#pragma once
#include <cstdint>

class floor_cut_map;

constexpr int32_t WALK_ENTRIES = 10000;

// Target list written by the generators (analysis and thread A only).
extern int32_t pull_target_count;
extern int32_t pull_target_cell[WALK_ENTRIES];
extern int32_t pull_target_player[WALK_ENTRIES];
extern int32_t pull_target_sides[WALK_ENTRIES];
extern int32_t push_sides_used;

// Every cell one box can reach by pulls / pushes, the other boxes standing still.
int32_t generate_pulls(int32_t* board, int32_t* sides, int32_t box, int32_t player);
int32_t generate_pushes(int32_t* board, int32_t* sides, int32_t box, int32_t player);

// Closures: cells[k] = box cell, from[k] = player's cell after the move; 0 when the player
// reaches no side of the box. Side bits of each entry are kept in thread_local scratch.
// When the player's cell is free, a closure leaves the cut map (region_fills.h) of its board
// with the box lifted, built around the box's cell, for the caller to judge the moves.
int32_t push_closure(int32_t* board, int32_t* sides, int32_t box, int32_t player,
                     int32_t* cells, int32_t* from);
int32_t pull_closure(int32_t* board, int32_t* sides, int32_t box, int32_t player,
                     int32_t* cells, int32_t* from);
// generate_pushes into the caller's arrays alone (zones[k] the player's zone after entry k,
// entry_sides[k] its side bits, pushes[k] the fewest pushes to it), so that any thread may
// call it. Like the closures, it leaves the cut map of the board with the box lifted when the
// player's cell is free.
int32_t push_zones(int32_t* board, int32_t* sides, int32_t box, int32_t player, int32_t* cells,
                   int32_t* zones, int32_t* entry_sides, int32_t* pushes);
// push_zones asking the cut map of the whole position (built with every box standing) in
// place of a map of its own; it leaves no map behind, the position's map answers instead.
// It also gives pieces[k], the pieces the box's region falls into with the box on cells[k]
// (the map's pieces), and takes sides as scratch: all zero on entry, left so, which spares
// clearing the whole board for every box. With live (1 per cell where a lone box can still
// reach a goal, by pushes over the cells that are not walls), the entries past the first on
// other cells are left out: every cell a box reaches from such a cell is lost as well, so
// the others come out as in the whole walk, in the same order.
int32_t push_zones_lifted(int32_t* board, int32_t* sides, int32_t box, int32_t player, floor_cut_map& map,
                          int32_t* cells, int32_t* zones, int32_t* entry_sides, int32_t* pushes, int32_t* pieces,
                          const uint8_t* live = nullptr);
int32_t pull_closure_scratch(int32_t* board, int32_t* sides, int32_t box, int32_t player);
