#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "board/matching_test.h"

namespace thread_a {

// Box classes.
enum : uint8_t {
  BOX_FREE = 0,         // still on its goal, never pulled
  BOX_PULLED_ONCE = 1,  // moved by exactly one macro pull
  BOX_PARKED = 2,       // stands where it does not block the player
  BOX_SET_ASIDE = 3,    // lifted off the board; only its mask remains
  BOX_PULLED_MORE = 4,  // moved by two or more macro pulls
};

// Working state of the core search, rebuilt from a node at every pop. Plan extraction
// replays paths on it, and the evaluation search and its push targets share it.
extern int16_t cur_cells[MAX_BOXES];  // 0 for a set-aside box
extern uint8_t cur_class[MAX_BOXES];
extern uint64_t cur_mask[MAX_BOXES];
extern int32_t cur_player;
// CELL_WALL, CELL_BOX for boxes that block the player (not parked, not set aside), free.
extern int32_t hard_map[MAX_CELLS];
// CELL_BOX where a parked box stands; parked boxes do not block the player.
extern int32_t parked_map[MAX_CELLS];
// Box-by-start-cell matrices: row i is box i's mask spread out, column j start cell j.
extern int32_t match_rows[MAX_BOXES * MATCH_COLUMNS];
extern int32_t match_rows_saved[MAX_BOXES * MATCH_COLUMNS];
extern int32_t final_match[MAX_BOXES * MATCH_COLUMNS];
// Side bits from which the player can hold the pulled box on each cell.
extern int32_t box_reach_map[MAX_CELLS];
// The single root's player cell, 0 when there are several roots.
extern int32_t root_player;

// Set by phase 1 and plan extraction before a search.
extern int32_t park_blocked_map[MAX_CELLS];
extern int32_t excluded_start_map[MAX_CELLS];
extern int32_t second_pass;

// Every box on its goal, class free, mask of the goal; maps and matrices to match.
void core_init_state();
// The parking cell (committed when commit is set), or 0.
int32_t park_box(int32_t box, int32_t commit);
// Lifts the box pulled from cell off the board when that is worth it; whether it was.
bool set_aside_box(int32_t box, int32_t cell);
// The goal test of a state whose boxes are all set aside or may stay on their start cells:
// one matching of boxes to start cells (final_match, left pruned) and the player's reach
// (core_reach_mark, from the insert) holding the start zone.
bool core_goal_test();
extern int32_t core_reach_mark[MAX_CELLS];
// Spreads a start-cell mask into row `row` of a matching matrix.
void spread_mask(int32_t* matrix, int32_t row, uint64_t mask);
// Copies row `row` of one matching matrix into another.
void copy_row(int32_t* to, const int32_t* from, int32_t row);

}  // namespace thread_a
