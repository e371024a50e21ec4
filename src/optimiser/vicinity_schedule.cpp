#include "optimiser/vicinity_schedule.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace optimiser {

namespace {

// Listed vicinities cost more the more positions they list; the one that holds all its
// boxes' cells within a step or two decides most improvements of a poor solution at once.
// The unlisted ones each hold every listed one of as many boxes.
constexpr double MOST_LISTED = 2e6;

}  // namespace

std::vector<vicinity_shape> vicinity_schedule(const level_copy& level, size_t pushes, bool listed, bool unlisted) {
  std::vector<std::pair<double, vicinity_shape>> sized;
  const int32_t boxes = static_cast<int32_t>(level.boxes.size());
  for (int32_t k = 1; k <= 3 && k <= boxes && listed; ++k)
    for (const int32_t reach : {1, 2, 3, 4, 6}) {
      const double size = listed_vicinity::estimate(level, pushes, {k, reach});
      if (size <= MOST_LISTED) sized.push_back({size, {k, reach}});
    }
  std::stable_sort(sized.begin(), sized.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<vicinity_shape> schedule;
  for (const auto& [size, shape] : sized) schedule.push_back(shape);
  for (int32_t k = 1; k <= boxes && unlisted; ++k) schedule.push_back({k, 0});
  return schedule;
}

}  // namespace optimiser
