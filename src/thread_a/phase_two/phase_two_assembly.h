#pragma once

namespace thread_a {

// After a step of the last search met the other side: rewrites solution_text from the
// start, the logged steps before the forward root, then one macro push per link of the
// joined chain. The nodes of both chains are rewritten.
void bidi_assemble_solution();

}  // namespace thread_a
