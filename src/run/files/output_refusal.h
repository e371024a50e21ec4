#pragma once
#include <string>

#include "run/options/run_options.h"

// Why the run may not write its -out, in one line, or "": it names the level file, or it
// holds something this program did not write (or cannot be read), or it cannot be written.
std::string output_refusal(const run_options& options);
