#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "run/files/collection_levels.h"
#include "run/files/solutions_file.h"

// Levels told apart by their boards: a solutions file's entries are found in a collection
// by the board each was solved on, wherever the collection now puts it.

// True when the two boards are the same, row by row; blanks at the ends of the rows are no
// part of a board, as another program (or an editor) may add or drop them.
bool same_board(const std::vector<std::string>& a, const std::vector<std::string>& b);

inline constexpr size_t NO_LEVEL = static_cast<size_t>(-1);

// For each entry, the index of the level of the same board, or NO_LEVEL. A level takes one
// entry at most; where a board comes more than once, its entries take its levels in order.
std::vector<size_t> match_by_board(const std::vector<solutions_entry>& entries,
                                   const std::vector<collection_level>& levels);
