#include "run/files/collection_levels.h"

#include <algorithm>
#include <cstring>

namespace {

// ---------------------------------------------------------------- lines

struct split_text {
  std::vector<std::string> lines;
  std::vector<std::string> ends;  // the line end after each line, "" after the last
};

// The lines as the reader reads them: a line ends at CR, LF or VT; CR LF counts once until
// the first VT and from there on (throughout, without pairs) as two line ends.
split_text split_lines(const std::string& text, bool pairs) {
  split_text out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch != '\r' && ch != '\n' && ch != '\v') continue;
    out.lines.push_back(text.substr(start, i - start));
    pairs = pairs && ch != '\v';
    const size_t end_start = i;
    if (pairs && ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out.ends.push_back(text.substr(end_start, i + 1 - end_start));
    start = i + 1;
  }
  out.lines.push_back(text.substr(start));
  out.ends.push_back("");
  return out;
}

bool is_board_line(const std::string& line) {
  if (line.find('#') == std::string::npos) return false;
  for (char c : line)
    if (std::strchr(" -_.$*@+#", c) == nullptr || c == '\0') return false;
  return true;
}

using block = std::pair<size_t, size_t>;  // [start, end) of a run of board lines

std::vector<block> board_blocks(const std::vector<std::string>& lines) {
  std::vector<block> blocks;
  size_t i = 0;
  while (i < lines.size()) {
    if (!is_board_line(lines[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < lines.size() && is_board_line(lines[i])) ++i;
    blocks.emplace_back(start, i);
  }
  return blocks;
}

// ---------------------------------------------------------------- white space and names

// Bytes of the white space character at `at` (0 when there is none), as the runner's
// Python counts white space: ASCII's six, the four separators 0x1C to 0x1F, and the
// Unicode spaces in UTF-8.
size_t space_at(const std::string& s, size_t at) {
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

size_t skip_space(const std::string& s, size_t at) {
  while (at < s.size()) {
    const size_t n = space_at(s, at);
    if (n == 0) break;
    at += n;
  }
  return at;
}

// The text without white space at either end.
std::string stripped(const std::string& s) {
  const size_t start = skip_space(s, 0);
  size_t end = start;  // one past the last character that is no white space
  for (size_t at = start; at < s.size();) {
    const size_t n = space_at(s, at);
    if (n == 0) {
      ++at;
      end = at;
    } else {
      at += n;
    }
  }
  return s.substr(start, end - start);
}

// The word at `at` in any ASCII case; returns the position after it, or npos.
size_t word_at(const std::string& s, size_t at, const char* word) {
  for (const char* w = word; *w; ++w, ++at) {
    if (at >= s.size()) return std::string::npos;
    const char c = s[at];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != *w) return std::string::npos;
  }
  return at;
}

// The position after "WORD :" at the line's start (white space allowed around the
// word), or npos.
size_t field_value_at(const std::string& line, const char* word) {
  size_t at = word_at(line, skip_space(line, 0), word);
  if (at == std::string::npos) return at;
  at = skip_space(line, at);
  return at < line.size() && line[at] == ':' ? at + 1 : std::string::npos;
}

// A "Title:" line, and its value without white space around it.
bool title_line(const std::string& line, std::string* value = nullptr) {
  const size_t at = field_value_at(line, "title");
  if (at == std::string::npos) return false;
  if (value) *value = stripped(line.substr(at));
  return true;
}

// A metadata field of the common level formats: never taken as a level's name.
bool field_line(const std::string& line) {
  static const char* const fields[] = {
      "author",     "comment", "comment-end", "collection", "copyright", "date",
      "difficulty", "email",   "homepage",    "levels",     "level",     "licence",
      "license",    "moves",   "pushes",      "solution",   "source",    "url"};
  for (const char* field : fields)
    if (field_value_at(line, field) != std::string::npos) return true;
  return false;
}

// The level name a line next to a board may carry, or "" for none.
std::string name_from(const std::string& line) {
  const std::string text = stripped(line);
  if (text.empty() || field_line(text) || title_line(text)) return "";
  if (text[0] != ';') return text;
  const size_t after = text.find_first_not_of(';');
  return after == std::string::npos ? "" : stripped(text.substr(after));
}

bool starts_comment(const std::string& line) {
  const std::string text = stripped(line);
  return !text.empty() && text[0] == ';';
}

}  // namespace

std::vector<collection_level> split_collection(const std::string& whole) {
  static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
  std::string text = whole.substr(0, whole.find('\0'));
  if (text.rfind(BYTE_ORDER_MARK, 0) == 0) text.erase(0, 3);
  const split_text split = split_lines(text, true);
  const std::vector<std::string>& lines = split.lines;
  const std::vector<block> blocks = board_blocks(lines);
  std::vector<collection_level> levels;
  if (blocks.empty()) return levels;

  // The reader reads an indented board a second time with its indentation cut, and a VT
  // met in the first reading makes CR LF two line ends from the start of the second: the
  // first level's rows are then those of a reading without pairs.
  std::vector<std::string> first_rows;
  bool first_read_again = false;
  {
    const auto [start, end] = blocks[0];
    size_t indent = std::string::npos;
    for (size_t i = start; i < end; ++i) {
      const size_t cut = lines[i].find_first_not_of(" -_");
      indent = std::min(indent, cut == std::string::npos ? lines[i].size() : cut);
    }
    bool vertical_tab = false;
    for (size_t i = 0; i <= end && i < split.ends.size(); ++i)
      vertical_tab = vertical_tab || split.ends[i].find('\v') != std::string::npos;
    if (indent > 0 && vertical_tab) {
      const std::vector<std::string> again = split_lines(text, false).lines;
      const std::vector<block> again_blocks = board_blocks(again);
      if (!again_blocks.empty()) {
        first_rows.assign(again.begin() + static_cast<std::ptrdiff_t>(again_blocks[0].first),
                          again.begin() + static_cast<std::ptrdiff_t>(again_blocks[0].second));
        first_read_again = true;
      }
    }
  }

  // The line right before block k, when it lies after the block before it.
  auto adjacent_before = [&](size_t k) -> const std::string* {
    const size_t start = blocks[k].first;
    const size_t gap_start = k ? blocks[k - 1].second : 0;
    return start >= gap_start + 1 ? &lines[start - 1] : nullptr;
  };
  const std::string* first_before = adjacent_before(0);
  const bool titles_before = first_before != nullptr && title_line(*first_before);

  for (size_t k = 0; k < blocks.size(); ++k) {
    const auto [start, end] = blocks[k];
    const size_t gap_from = titles_before ? (k ? blocks[k - 1].second : 0) : end;
    const size_t gap_to = titles_before ? start : (k + 1 < blocks.size() ? blocks[k + 1].first : lines.size());
    std::string title;
    bool named = false;
    // Before the board the last Title: wins, after it the first.
    for (size_t i = gap_from; i < gap_to; ++i) {
      std::string value;
      if (title_line(lines[i], &value) && !value.empty()) {
        title = value;
        named = true;
        if (!titles_before) break;
      }
    }
    if (!named) {
      if (const std::string* before = adjacent_before(k)) {
        title = name_from(*before);
        named = !title.empty();
      }
    }
    if (!named && end < lines.size()) {
      const bool claimed = k + 1 < blocks.size() && blocks[k + 1].first == end + 1;
      if (!claimed && !starts_comment(lines[end])) {
        title = name_from(lines[end]);
        named = !title.empty();
      }
    }
    if (!named) title = std::to_string(k + 1);
    collection_level level;
    level.title = title;
    if (k == 0 && first_read_again) {
      level.rows = first_rows;
    } else {
      level.rows.assign(lines.begin() + static_cast<std::ptrdiff_t>(start),
                        lines.begin() + static_cast<std::ptrdiff_t>(end));
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

std::string level_reader_text(const collection_level& level) {
  std::string text = "; ";
  for (size_t i = 0; i < level.title.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(level.title[i]);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if ((c & 0xC0) != 0x80 || i == 0 ||
               (static_cast<unsigned char>(level.title[i - 1]) & 0x80) == 0) {
      text += '?';  // a character of several bytes, or a byte that starts none
    }
  }
  text += '\n';
  for (const std::string& row : level.rows) text += row + "\n";
  return text;
}
