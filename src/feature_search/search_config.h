#pragma once
#include <cstddef>
#include <cstdint>

namespace feature_search {

// Features a configuration may project positions onto; a cell is the tuple of the chosen
// ones.
enum : uint32_t {
  FEATURE_PACKING = 1,       // goals filled in the packing plan's order
  FEATURE_CONNECTIVITY = 2,  // regions the boxes cut the player's floor into
  FEATURE_ROOMS = 4,         // passages between rooms that boxes block
  FEATURE_OUT_OF_PLAN = 8,   // boxes where the plan will soon close the way
  FEATURE_HOTSPOTS = 16,     // boxes off the goals that shut empty goals off
};

// Advisors: each proposes at most one move of a position, which then weighs 0.
enum : uint32_t {
  ADVISOR_PACKING = 1,       // a box onto the plan's next goal
  ADVISOR_CONNECTIVITY = 2,  // a move that joins regions of the player's floor
  ADVISOR_ROOMS = 4,         // a move that opens a blocked passage between rooms
  ADVISOR_OUT_OF_PLAN = 8,   // a box out of an area the plan will soon close
  ADVISOR_CLEAR_WAY = 16,    // a box on a goal off the way of a box that has none
  ADVISOR_HOTSPOT = 32,      // the box that shuts off the most empty goals, to where it shuts off fewer
  ADVISOR_OPENER = 64,       // the move that lets the player onto the most floor he cannot reach now
};

// The values that decide how one feature-space search runs. A field left out of a table
// entry keeps the default.
struct search_config {
  int32_t id = 0;
  uint32_t features = FEATURE_PACKING | FEATURE_CONNECTIVITY;
  uint32_t advisors = ADVISOR_PACKING | ADVISOR_CONNECTIVITY;
  // Among moves of equal weight in a cell: 1 the newest first (the latest advised line of
  // play goes on), 0 the oldest first.
  int32_t newest_first = 1;
  // The packing feature: 1 the goals filled from the start of the plan's order, 0 every box
  // on a goal.
  int32_t packing_in_order = 1;
  // The packing feature and advisor by a partial order of the goals (goal_precedence.h) in
  // place of the plan's total one: the feature counts the filled goals whose predecessors
  // are all filled, the advisor fills a goal whose predecessors are. 0: the plan's order;
  // 1: a goal before those that, filled, shut it off from every start box;
  // 2: the first, and the plan's order among the goals of each room. The advisor takes the
  // ready goals in the plan's order, then the others.
  int32_t partial_plan = 0;
  // 1: the packing plan keeps the goals filled at the start early in its order.
  int32_t plan_keeps_start = 1;
  // The packing plan and the player: 0 boxes pulled off as if he were wherever a pull needs
  // him; 1 only boxes he can pull out to the floor boxes come from; 2 each to a loose start
  // box of its own.
  int32_t plan_player_reach = 0;
  // Goals of the plan beyond the packed ones that count as filled for the out-of-plan
  // feature and advisor.
  int32_t plan_lookahead = 2;
  // A position's other moves when it is taken again: 1 one move that makes a new position
  // each time it is taken (it goes back into its cell while it has moves left), 0 all of
  // them at once.
  int32_t one_move_per_pick = 1;
  // The clear-way advisor joins the chosen ones on a level that starts with more than this
  // share (in percent) of its boxes on goals; 100: never.
  int32_t clear_way_above = 100;
  // Boxes off the goals a position may have beyond the start's; -1: any number.
  int32_t extra_off_goals = -1;
  // On a level that starts with more than `capped_above` percent of its boxes on goals
  // (100: never), searches that allow 1, 2, ... up to `capped_stages` boxes off the goals
  // beyond the start's take turns with the search without the cap.
  int32_t capped_above = 100;
  int32_t capped_stages = 0;
  // Stored positions at most; 0: as many as the memory allows.
  int64_t node_limit = 0;
};

constexpr int32_t SEARCH_CONFIG_COUNT = 4;

// Entry k of the table (k modulo the count).
search_config configuration(int32_t k);

}  // namespace feature_search
