#pragma once

namespace thread_a {

// Writes the whole move string after the side search's two sides met: the logged steps
// before the forward root, then one macro push per link of the joined chain.
void assemble_solution();

}  // namespace thread_a
