#pragma once
#include <string>

// Copies text into level_text and runs the level reader; returns its status.
int load_level(const std::string& text);

// A replay written apart from the solver's own: parses the XSB text itself and plays the
// moves. True when every box ends on a goal.
bool independent_replay(const std::string& level, const std::string& moves);
