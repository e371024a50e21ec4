#pragma once
#include <cstdint>

#include "optimiser/solution_numbers.h"

namespace optimiser {

// What a solution is judged by: fewest pushes, then fewest moves; or the other way round.
enum class metric { pushes, moves };

// The two numbers a metric compares, first the one it minimises.
struct cost_pair {
  int64_t first = 0;
  int64_t second = 0;
  bool operator<(const cost_pair& o) const { return first != o.first ? first < o.first : second < o.second; }
};

inline cost_pair cost_of(metric goal, int64_t pushes, int64_t moves) {
  return goal == metric::pushes ? cost_pair{pushes, moves} : cost_pair{moves, pushes};
}

// True when `a` is strictly better than `b` by the metric; a solution that does not replay
// is never better, and any that does is better than one that does not.
inline bool better(metric goal, const solution_numbers& a, const solution_numbers& b) {
  if (!a.valid) return false;
  if (!b.valid) return true;
  return cost_of(goal, a.pushes, a.moves) < cost_of(goal, b.pushes, b.moves);
}

}  // namespace optimiser
