#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The lines of a level text as the reader splits them, what kind of line each is, and where
// it stands in the file, so that a message can name a line a person finds in an editor.

// A place in the file as an editor shows it, both counted from 1: a line ends at a line
// feed, a carriage return, or the two together (a vertical tab ends a line for the reader
// but not for an editor); a column is one character, a tab one column.
struct text_place {
  size_t line = 1;
  size_t column = 1;
};

struct text_line {
  std::string text;
  std::string end;   // the line end after it, "" after the last line
  text_place place;  // of its first character
};

// The lines as the reader reads them: a line ends at CR, LF or VT; CR LF counts once until
// the first VT and from there on (throughout, without pairs) as two line ends.
std::vector<text_line> reader_lines(const std::string& text, bool pairs = true);

// The place of the character that starts at byte `at` of the line.
text_place place_in(const text_line& line, size_t at);

// One of # @ + $ * . - _ and the space.
bool is_board_character(char c);

// Lines of # @ + $ * . - _ and spaces that hold a #.
bool is_board_line(const std::string& line);

// Nothing but white space, or nothing at all.
bool is_blank_line(const std::string& line);

// A board line spoiled by a stray character or two (a tab counts as white space): it holds
// two walls or more, is no ";" comment, and no more than two of its characters are
// neither board characters nor white space. A line that a person meant as a row.
bool is_broken_board_line(const std::string& line);

// Bytes of the white space character at `at` (0 when there is none), as the runner's
// Python counts white space: ASCII's six, the four separators 0x1C to 0x1F, and the
// Unicode spaces in UTF-8.
size_t space_at(const std::string& s, size_t at);

// The text without white space at either end.
std::string stripped(const std::string& s);
