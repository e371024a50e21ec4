#pragma once
#include <cstdint>
#include <vector>

#include "feature_search/level_facts.h"
#include "feature_search/packing_plan.h"

namespace feature_search {

// Which goals must be filled before which, a partial order in place of the packing plan's
// total one. Closed under transitivity and free of cycles. Two kinds:
// - shut off: goal a comes before goal b when, with boxes on b and on the goals known to
//   come before b, no start box could be pushed onto a any more: a goal deep in a dead end
//   before the goals on its way out, a room with no box of its own before the goal in its
//   door. Pushes are a lone box's, the player wherever a push needs him, so the relation
//   only says what no solution can avoid short of a box waiting near a beforehand.
// - the plan's order within each room: the shut-off order, and the plan's order between
//   goals of one room (the pieces of floor the passages between rooms part, a passage its
//   own room); the goals of different rooms in either order but for the shut-off pairs.
enum : int32_t {
  PRECEDENCE_SHUT_OFF = 1,
  PRECEDENCE_PLAN_BY_ROOM = 2,
};

struct goal_precedence {
  int32_t goals = 0;
  int32_t words = 0;             // 64-bit words of one goal set
  std::vector<uint64_t> before;  // per goal index: the set of goals to fill before it

  const uint64_t* before_of(int32_t g) const {
    return before.data() + static_cast<size_t>(g) * static_cast<size_t>(words);
  }
  bool precedes(int32_t a, int32_t b) const { return (before_of(b)[a >> 6] >> (a & 63)) & 1; }
};

void make_goal_precedence(const level_facts& facts, const packing_plan& plan, int32_t kind, goal_precedence& order);

// The goals of board b that hold a box, as goal bits in `filled` (order.words words).
void filled_goals(const goal_precedence& order, const level_facts& facts, const int32_t* b,
                  std::vector<uint64_t>& filled);

// Whether every goal before goal g is in `filled`.
bool predecessors_filled(const goal_precedence& order, int32_t g, const uint64_t* filled);

// The goals of board b that hold a box and whose predecessors all hold one: a set closed
// downwards, the packing feature's count when the goals are filled by the partial order.
// filled is scratch.
int32_t settled_goals(const goal_precedence& order, const level_facts& facts, const int32_t* b,
                      std::vector<uint64_t>& filled);

}  // namespace feature_search
