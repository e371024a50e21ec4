#pragma once
#include <cstdint>
#include <string>

// Why the reader turned the level in level_text down, naming each rule it broke in words:
// no player or 2 players, no box, no goal, 3 boxes and 2 goals, a board too small or too
// large, the walls open at a cell, more boxes than a search takes; and where the board
// ended early (a blank line or a line of other characters, with more board lines after
// it), or that no board line came within the bytes read. `status` is the reader's;
// `text_cut` says that the file went on past the bytes read. One line, without
// "pushsolve: ".
std::string level_fault(int32_t status, bool text_cut);
