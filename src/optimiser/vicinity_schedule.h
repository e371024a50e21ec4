#pragma once
#include <cstddef>
#include <vector>

#include "optimiser/level_copy.h"
#include "optimiser/listed_vicinity.h"

namespace optimiser {

// The vicinities a pass searches, in order: listed ones of a near reach while small,
// smallest first; then unlisted ones of one box anywhere, two, and so on up to every box.
std::vector<vicinity_shape> vicinity_schedule(const level_copy& level, size_t pushes, bool listed, bool unlisted);

}  // namespace optimiser
