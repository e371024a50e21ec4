#pragma once
#include <cstdint>

#include "board/board_model.h"
#include "board/matching_test.h"

namespace thread_a {

// The goal path of the core search, step 0 being its last pull (the one that produced the
// goal state) and step path_length - 1 the first pull out of the root.
constexpr int32_t PATH_STEPS = 1000;
extern int8_t path_box[PATH_STEPS];
extern int16_t path_from[PATH_STEPS];
extern int16_t path_to[PATH_STEPS];
extern int16_t path_player[PATH_STEPS];
extern int8_t path_class_before[PATH_STEPS];  // pulled more than once reads as pulled once
extern int8_t path_class_after[PATH_STEPS];
extern int8_t path_sides[PATH_STEPS];  // sides of path_from the player reaches before the pull
extern int32_t path_length;

// The plan: goals whose box can be brought home first, with the sides it may arrive from
// and the start cells allowed for it.
// An entry comes from a box's first pull only, so there are at most as many as boxes.
constexpr int32_t PLAN_ENTRIES = MAX_BOXES;
enum : int32_t { PLAN_NONE = 0, PLAN_FIRST_PASS = 1, PLAN_FALLBACK = 2 };
extern int32_t plan_count;
extern int32_t plan_kind;
extern int32_t plan_cell[PLAN_ENTRIES];
extern int32_t plan_sides[PLAN_ENTRIES];
extern int32_t plan_row[MAX_BOXES][MATCH_COLUMNS];

// Reads the goal path out of the store (core_last_slot on the goal node) and leaves the
// plan, or on a first pass without entries the exclusion map for the second pass.
// False when the path is longer than the path arrays (nothing is left then), or when the
// run must stop part way (no plan is left).
bool extract_plan();
// Applies step s to the working state; false when the step cannot be made.
bool replay_step(int32_t s);
// Whether the path still works with step s moved to its end; false too when the run must
// stop.
bool reorder_test(int32_t s);
void widen_plan_rows();

}  // namespace thread_a
