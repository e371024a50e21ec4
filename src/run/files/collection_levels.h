#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "run/files/level_lines.h"

// The levels of a collection file, numbered from 1 exactly as the collection runner
// (bench/sokoban_levels.py, split_collection) numbers them, so that `-level N` solves the
// level the runner calls N.
struct collection_level {
  std::string title;                // as the file gives it, or the level's number
  std::vector<std::string> rows;    // the board lines, without their line ends
  std::vector<text_place> places;   // where each row starts in the file
  // A row spoiled by stray characters (is_broken_board_line) right before or after the
  // board, the likely cause when the level is rejected; its text is "" when there is none.
  text_line before;
  text_line after;
};

// Splits the text as the runner does: a byte-order mark at the start is skipped and the
// text ends at a NUL; a level is a maximal run of board lines (lines of # @ + $ * . - _
// and spaces that hold a #), with the reader's line ends. Two runs are one level, a board
// broken in parts, when only rows spoiled by stray characters (is_broken_board_line) lie
// between them, or when a single blank line parts them and only one of them has a title
// of its own: a titled one whose title stands before it takes the untitled one after it,
// one whose title stands after it the one before it. So a stray line costs no level its
// number as long as the file names its levels. Its title is a "Title:" line (after the
// board, or before it when the file puts its first "Title:" right before its first
// board), else the ";" comment or plain line right before the board, else a plain line
// right after it that does not name the next board, else its number; a spoiled row right
// before or after the board counts as the board's for this, never as a title.
std::vector<collection_level> split_collection(const std::string& text);

// True for a board that a line of other characters or a blank line breaks in two: the
// level is rejected whole.
bool board_broken(const collection_level& level);

// The rows of the level that the reader reads in a level file alone: the first level's,
// up to the line that breaks its board.
std::vector<std::string> level_file_rows(const std::string& text);

// The text the reader is given for one level, as the runner hands a level to the solver:
// a "; TITLE" line, then the board lines, each with a line feed (a title's non-ASCII
// characters as one '?' each). At most the reader's 12,000 bytes of it are read.
std::string level_reader_text(const collection_level& level);

// The most of a collection file that -level reads; a text that ends at a NUL ends there.
constexpr size_t COLLECTION_TEXT_BYTES = size_t{64} << 20;
