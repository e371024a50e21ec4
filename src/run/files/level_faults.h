#pragma once
#include <cstdint>
#include <string>

// Why the reader turned the level in level_text down. First the line that most likely
// caused it, with its first stray character, by line and column of the file: a line that
// ends the board with board lines right after it, a row spoiled by stray characters next
// to the board, or, for a level of a collection, the line that breaks its board in parts;
// then each rule the board read breaks, in words: no player or 2 players, no box, no goal,
// 3 boxes and 2 goals, a board too small or too large, the walls open at a place, more
// boxes than a search takes. A file of no board line says so: empty, blank, the first line
// that holds a wall, or no board line within the bytes read. `status` is the reader's;
// `text_cut` says that the file went on past the bytes read. One line, without
// "pushsolve: ".
std::string level_fault(int32_t status, bool text_cut);
