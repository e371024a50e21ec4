/*
 * Splits a level text into the reader's lines while tracking where each stands in an editor, and
 * sorts lines into board lines, spoiled ones and blank ones. The two ways of counting lines
 * differ, so each line carries its own place, from which place_in works out that of a character.
 * White space is judged by space_at alone, on which stripped and the tests for blank and spoiled
 * lines rest.
 */
#include "run/files/level_lines.h"

#include <cstring>

namespace {

// UTF-8 bytes of the form 10xxxxxx follow a lead byte; passing over them makes a column one
// character and not one byte.
bool continues_a_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// strchr also finds the NUL that ends its string, so '\0' has to be ruled out first.
bool is_board_character(char c) { return c != '\0' && std::strchr(" -_.$*@+#", c) != nullptr; }

std::vector<text_line> reader_lines(const std::string& text, bool pairs) {
  std::vector<text_line> lines;
  text_place place;     // of the byte at i
  text_place starts_at;  // of the line being read
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const bool next_is_lf = i + 1 < text.size() && text[i + 1] == '\n';
    if (ch == '\n' || (ch == '\r' && !next_is_lf)) {
      ++place.line;
      place.column = 1;
    } else if (ch != '\r' && !continues_a_character(ch)) {
      ++place.column;
    }
    if (ch != '\r' && ch != '\n' && ch != '\v') continue;
    text_line line{text.substr(start, i - start), "", starts_at};
    // Once a vertical tab is met, pairs stays false for the rest of the text.
    pairs = pairs && ch != '\v';
    const size_t end_start = i;
    if (pairs && ch == '\r' && next_is_lf) {
      ++i;
      ++place.line;
      place.column = 1;
    }
    line.end = text.substr(end_start, i + 1 - end_start);
    lines.push_back(std::move(line));
    start = i + 1;
    starts_at = place;
  }
  // The rest is added even when empty, so the result has at least one line, and "a\n" gives "a"
  // and "".
  lines.push_back({text.substr(start), "", starts_at});
  return lines;
}

text_place place_in(const text_line& line, size_t at) {
  text_place place = line.place;
  for (size_t i = 0; i < at && i < line.text.size(); ++i)
    if (!continues_a_character(line.text[i])) ++place.column;
  return place;
}

bool is_board_line(const std::string& line) {
  if (line.find('#') == std::string::npos) return false;
  for (char c : line)
    if (!is_board_character(c)) return false;
  return true;
}

bool is_blank_line(const std::string& line) { return stripped(line).empty(); }

bool is_broken_board_line(const std::string& line) {
  if (is_board_line(line)) return false;
  size_t walls = 0;
  size_t others = 0;
  bool first = true;
  for (size_t at = 0; at < line.size();) {
    if (const size_t n = space_at(line, at)) {
      at += n;
      continue;
    }
    const char c = line[at];
    if (first && c == ';') return false;
    first = false;
    walls += c == '#';
    // Counted by character, not by byte: "# x #" has 2 walls and 1 other and is a spoiled row,
    // while "# abc #" has 3 others and is not.
    others += !is_board_character(c);
    // On to the next character, whatever its length.
    for (++at; at < line.size() && continues_a_character(line[at]); ++at) {
    }
  }
  return walls >= 2 && others <= 2;
}

size_t space_at(const std::string& s, size_t at) {
  // Past the end this gives 0, so a sequence cut off at the end of the string matches nothing.
  const auto byte = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  const unsigned b = byte(at);
  if (b == ' ' || (b >= '\t' && b <= '\r') || (b >= 0x1C && b <= 0x1F)) return 1;
  if (b == 0xC2 && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) return 2;
  if (b == 0xE1 && byte(at + 1) == 0x9A && byte(at + 2) == 0x80) return 3;
  if (b == 0xE2 && byte(at + 1) == 0x80) {
    const unsigned c = byte(at + 2);
    if ((c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF) return 3;
  }
  if (b == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) == 0x9F) return 3;
  if (b == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80) return 3;
  return 0;
}

std::string stripped(const std::string& s) {
  size_t start = 0;
  while (start < s.size()) {
    const size_t n = space_at(s, start);
    if (n == 0) break;
    start += n;
  }
  size_t end = start;  // one past the last character that is no white space
  for (size_t at = start; at < s.size();) {
    const size_t n = space_at(s, at);
    if (n == 0) {
      ++at;
      // end moves only past characters that are no white space, so inner spaces stay and trailing
      // ones drop: " a b " gives start 1, end 4 and the text "a b".
      end = at;
    } else {
      at += n;
    }
  }
  return s.substr(start, end - start);
}
