#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "run/files/collection_levels.h"

// The solutions file of -level all, in the layout that Sokoban programs exchange (SOK):
// file notes first, then for every level a blank line, its title, its board, and either
// a blank line, "Solution (MOVES/PUSHES)" and the moves on one line, or a blank line and
// a "Not solved: WHY" note.

// The first line of every solutions file this program writes. An existing -out that
// starts with it was written here and may be replaced; a collection, which holds board
// lines as well, never starts with it.
inline constexpr char SOLUTIONS_FILE_MARK[] = ":: Solutions by pushsolve -level all";

// True when the text's first line is the mark (ended by LF, CR LF or the end of the text).
bool starts_with_solutions_mark(const std::string& text);

struct solutions_entry {
  collection_level level;
  bool solved = false;
  std::string moves;  // when solved: the move letters, empty for a level solved as it stands
  std::string why;    // when not: why, for the note
  // Read back: the line of other text that ended the Solution section's moves with no blank
  // line before it (a note such as a time, or a damaged line of moves), and its number
  // from 1; "" and 0 when none did.
  std::string ended_by;
  size_t ended_at = 0;
};

// The notes of a run's solutions file: what the levels are, by what they were solved, with
// which limit; then "Solved: K of N levels".
std::vector<std::string> solutions_notes(const std::string& level_file, int time_limit, size_t solved, size_t levels);

// The notes of a solutions file: its lines after the mark, up to the first blank line.
std::vector<std::string> read_solutions_notes(const std::string& text);

// The notes with their "Solved: K of N levels" line (put last when there is none) counting
// anew: a file that another run keeps up to date says what it holds now.
std::vector<std::string> notes_counting(std::vector<std::string> notes, size_t solved, size_t levels);

// The whole file: the mark, then the notes (one line each), then the levels.
std::string solutions_file_text(const std::vector<std::string>& notes,
                                const std::vector<solutions_entry>& entries);

// The levels of a solutions file as this program writes it, read back (a person may have
// edited it, or another program written it): each board with its title, the moves of its
// first Solution section (letters wrapped over lines are joined, up to a blank line or a
// line of other text, which is no part of them), or its "Not solved:" note. Empty when the
// text holds no board.
std::vector<solutions_entry> read_solutions_entries(const std::string& text);
