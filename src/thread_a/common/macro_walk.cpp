/*
 * Defines the scratch buffers macro_walk_box calls share, so walks must not nest.
 */
#include "thread_a/common/macro_walk.h"

namespace thread_a {

macro_walk_scratch macro_walk;

}  // namespace thread_a
