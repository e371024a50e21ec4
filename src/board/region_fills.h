#pragma once
#include <cstdint>

// Breadth-first region fills over an int-per-cell board (0 = free, anything else blocks).
// Each keeps its queue in locals, so both search threads may call them at once.

// Clears dist over cell_count, then writes 1 on start, +1 per step; returns cells entered.
int32_t distance_fill(const int32_t* blocked, int32_t* dist, int32_t start);

// Marks start and every cell reached through unmarked free cells; returns the smallest
// index among them (the zone). Does not clear mark.
int32_t zone_fill(const int32_t* blocked, int32_t* mark, int32_t start);

#ifdef PUSHSOLVE_FILL_COUNT
// Calls of zone_fill and the cells they entered, on this thread (a measuring build only).
extern thread_local int64_t zone_fill_calls;
extern thread_local int64_t zone_fill_cells;
#endif

// zone_fill into a mark array that is cleared first (over cell_count).
int32_t zone_fill_cleared(const int32_t* blocked, int32_t* mark, int32_t start);

// Whether a blocked c would separate the free cells around it (its ring of 8 neighbours)
// into two or more groups. When it does not, blocking c splits no region of free cells.
bool ring_splits(const int32_t* blocked, int32_t c);

// After a push of the box on x onto `to` (blocked showing the box on `to` and x free, the
// player on x), from the player's region before it (marked nonzero in mark; its smallest
// cell zone, its next smallest second): when every free cell beside x was in that region and
// the box on `to` parts nothing around it, his region is that one less `to` and with x, and
// its smallest cell is returned; otherwise -1, and a fill must tell.
int32_t zone_after_push(const int32_t* blocked, const int32_t* mark, int32_t x, int32_t to, int32_t zone,
                        int32_t second);

// Writes value on start and every free cell of blocked reachable through cells whose label
// is still 0.
void label_fill(const int32_t* blocked, int32_t* label, int32_t start, int32_t value);

// 0 the box can move; 1 frozen with a box off a goal; 2 frozen, every box seen on a goal.
// The board is changed while it runs and restored on return.
int32_t freeze_test(int32_t* board, int32_t box);

// 0 or 1 (frozen); raises frozen_off_goal when it meets a frozen box off a goal.
int32_t freeze_test_flagged(int32_t* board, int32_t box);
extern int32_t frozen_off_goal;

// Cut map: one depth-first pass over the region of free cells around start (start counts
// as free) that answers, for a cell x of that region, how the region falls apart when x is
// blocked, with no further fill. The map is per thread and holds until the next build.
void cut_map_build(const int32_t* blocked, int32_t start);
// The cell lies in the mapped region.
bool cut_map_holds(int32_t cell);
// With region cell x blocked: a name of the piece that holds region cell y (y != x); two
// cells lie in one piece exactly when their names are equal.
int32_t cut_map_piece(int32_t x, int32_t y);
// With x blocked: the smallest cell index of y's piece, what zone_fill from y would return.
int32_t cut_map_zone(int32_t x, int32_t y);
// With x blocked: the side bits of x whose neighbours lie in y's piece.
int32_t cut_map_sides(int32_t x, int32_t y);
// With x blocked: the number of pieces the rest of the region falls into.
int32_t cut_map_pieces(int32_t x);
// With x blocked: writes a label on every region cell but x, one per piece: own on y's
// piece, next, next + 1, ... on the others. Returns the number of pieces.
int32_t cut_map_label_pieces(int32_t x, int32_t y, int32_t* labels, int32_t own, int32_t next);
