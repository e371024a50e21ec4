#pragma once

// Writes the whole move string after the side search's two sides met: the logged steps
// before the forward root, then one macro push per link of the joined chain.
void assemble_solution();
