#include "run/files/collection_levels.h"

#include <algorithm>

namespace {

using block = std::pair<size_t, size_t>;  // [start, end) of lines

// Every maximal run of board lines.
std::vector<block> board_blocks(const std::vector<text_line>& lines) {
  std::vector<block> blocks;
  size_t i = 0;
  while (i < lines.size()) {
    if (!is_board_line(lines[i].text)) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < lines.size() && is_board_line(lines[i].text)) ++i;
    blocks.emplace_back(start, i);
  }
  return blocks;
}

// ---------------------------------------------------------------- names

size_t skip_space(const std::string& s, size_t at) {
  while (at < s.size()) {
    const size_t n = space_at(s, at);
    if (n == 0) break;
    at += n;
  }
  return at;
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

// ---------------------------------------------------------------- boards and their titles

enum class side { none, before, after };  // where a board's title stands

struct title_found {
  std::string title;
  side where = side::none;
};

// The titles of boards that span the given lines.
struct board_titles {
  const std::vector<text_line>& lines;
  const std::vector<block>& boards;
  bool titles_before;  // the file's first Title: stands right before its first board

  // The line right before board k, when it lies after the board before it.
  const std::string* adjacent_before(size_t k) const {
    const size_t start = boards[k].first;
    const size_t gap_start = k ? boards[k - 1].second : 0;
    return start >= gap_start + 1 ? &lines[start - 1].text : nullptr;
  }

  title_found of(size_t k) const {
    const auto [start, end] = boards[k];
    const size_t gap_from = titles_before ? (k ? boards[k - 1].second : 0) : end;
    const size_t gap_to = titles_before ? start : (k + 1 < boards.size() ? boards[k + 1].first : lines.size());
    title_found found;
    // Before the board the last Title: wins, after it the first.
    for (size_t i = gap_from; i < gap_to; ++i) {
      std::string value;
      if (title_line(lines[i].text, &value) && !value.empty()) {
        found = {value, titles_before ? side::before : side::after};
        if (!titles_before) return found;
      }
    }
    if (found.where != side::none) return found;
    if (const std::string* before = adjacent_before(k)) {
      found = {name_from(*before), side::before};
      if (!found.title.empty()) return found;
    }
    if (end < lines.size()) {
      const bool claimed = k + 1 < boards.size() && boards[k + 1].first == end + 1;
      if (!claimed && !starts_comment(lines[end].text)) {
        found = {name_from(lines[end].text), side::after};
        if (!found.title.empty()) return found;
      }
    }
    return {};
  }
};

bool only_broken_rows_between(const std::vector<text_line>& lines, const block& a, const block& b) {
  for (size_t i = a.second; i < b.first; ++i)
    if (!is_broken_board_line(lines[i].text)) return false;
  return true;
}

bool one_blank_line_between(const std::vector<text_line>& lines, const block& a, const block& b) {
  return b.first == a.second + 1 && is_blank_line(lines[a.second].text);
}

// A board: its rows, and the lines it spans with a row spoiled by stray characters right
// before or after them, which belongs to no title.
struct board_lines {
  block rows;
  block span;
};

void join(board_lines& into, const board_lines& next) {
  into.rows.second = next.rows.second;
  into.span.second = next.span.second;
}

// The boards of the file: runs of board lines, with the runs that a stray line parts
// joined again.
std::vector<board_lines> boards_of(const std::vector<text_line>& lines) {
  std::vector<board_lines> boards;
  for (const block& run : board_blocks(lines)) {
    if (!boards.empty() && only_broken_rows_between(lines, boards.back().rows, run)) {
      boards.back().rows.second = run.second;
    } else {
      boards.push_back({run, run});
    }
  }
  for (size_t k = 0; k < boards.size(); ++k) {
    block& span = boards[k].span;
    span = boards[k].rows;
    if (span.first > (k ? boards[k - 1].rows.second : 0) && is_broken_board_line(lines[span.first - 1].text))
      --span.first;
    if (span.second < (k + 1 < boards.size() ? boards[k + 1].rows.first : lines.size()) &&
        is_broken_board_line(lines[span.second].text))
      ++span.second;
  }
  return boards;
}

std::vector<block> spans_of(const std::vector<board_lines>& boards) {
  std::vector<block> spans;
  for (const board_lines& board : boards) spans.push_back(board.span);
  return spans;
}

// A blank line inside a board: the untitled part goes with the titled one on the side its
// title is not.
std::vector<board_lines> join_parted_boards(const std::vector<text_line>& lines,
                                            const std::vector<board_lines>& boards, bool titles_before) {
  const std::vector<block> spans = spans_of(boards);
  const board_titles titles{lines, spans, titles_before};
  std::vector<side> where;
  for (size_t k = 0; k < boards.size(); ++k) where.push_back(titles.of(k).where);
  std::vector<board_lines> forward;
  std::vector<side> forward_where;
  for (size_t k = 0; k < boards.size(); ++k) {
    if (!forward.empty() && forward_where.back() == side::before && where[k] == side::none &&
        one_blank_line_between(lines, forward.back().span, boards[k].span)) {
      join(forward.back(), boards[k]);
      continue;
    }
    forward.push_back(boards[k]);
    forward_where.push_back(where[k]);
  }
  std::vector<board_lines> joined;
  std::vector<side> joined_where;
  for (size_t k = forward.size(); k-- > 0;) {
    if (!joined.empty() && joined_where.back() == side::after && forward_where[k] == side::none &&
        one_blank_line_between(lines, forward[k].span, joined.back().span)) {
      board_lines both = forward[k];
      join(both, joined.back());
      joined.back() = both;
      continue;
    }
    joined.push_back(forward[k]);
    joined_where.push_back(forward_where[k]);
  }
  return {joined.rbegin(), joined.rend()};
}

}  // namespace

std::vector<collection_level> split_collection(const std::string& whole) {
  static const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
  std::string text = whole.substr(0, whole.find('\0'));
  if (text.rfind(BYTE_ORDER_MARK, 0) == 0) text.erase(0, 3);
  const std::vector<text_line> lines = reader_lines(text, true);
  std::vector<collection_level> levels;
  const std::vector<block> first_blocks = board_blocks(lines);
  if (first_blocks.empty()) return levels;
  std::vector<board_lines> boards = boards_of(lines);
  const size_t first_start = boards[0].span.first;
  const bool titles_before = first_start > 0 && title_line(lines[first_start - 1].text);
  boards = join_parted_boards(lines, boards, titles_before);

  // The reader reads an indented board a second time with its indentation cut, and a VT
  // met in the first reading makes CR LF two line ends from the start of the second: the
  // first level's rows are then those of a reading without pairs.
  std::vector<text_line> first_rows;
  bool first_read_again = false;
  if (boards[0].rows == first_blocks[0]) {
    const auto [start, end] = boards[0].rows;
    size_t indent = std::string::npos;
    for (size_t i = start; i < end; ++i) {
      const size_t cut = lines[i].text.find_first_not_of(" -_");
      indent = std::min(indent, cut == std::string::npos ? lines[i].text.size() : cut);
    }
    bool vertical_tab = false;
    for (size_t i = 0; i <= end && i < lines.size(); ++i)
      vertical_tab = vertical_tab || lines[i].end.find('\v') != std::string::npos;
    if (indent > 0 && vertical_tab) {
      const std::vector<text_line> again = reader_lines(text, false);
      const std::vector<block> again_blocks = board_blocks(again);
      if (!again_blocks.empty()) {
        first_rows.assign(again.begin() + static_cast<std::ptrdiff_t>(again_blocks[0].first),
                          again.begin() + static_cast<std::ptrdiff_t>(again_blocks[0].second));
        first_read_again = true;
      }
    }
  }

  const std::vector<block> spans = spans_of(boards);
  const board_titles titles{lines, spans, titles_before};
  for (size_t k = 0; k < boards.size(); ++k) {
    const auto [start, end] = boards[k].rows;
    collection_level level;
    level.title = titles.of(k).title;
    if (level.title.empty()) level.title = std::to_string(k + 1);
    const bool again = k == 0 && first_read_again;
    for (size_t i = again ? 0 : start; i < (again ? first_rows.size() : end); ++i) {
      const text_line& row = again ? first_rows[i] : lines[i];
      level.rows.push_back(row.text);
      level.places.push_back(row.place);
    }
    if (spans[k].first < start) level.before = lines[start - 1];
    if (spans[k].second > end) level.after = lines[end];
    levels.push_back(std::move(level));
  }
  return levels;
}

bool board_broken(const collection_level& level) {
  for (const std::string& row : level.rows)
    if (!is_board_line(row)) return true;
  return false;
}

std::vector<std::string> level_file_rows(const std::string& text) {
  const std::vector<collection_level> levels = split_collection(text);
  std::vector<std::string> rows;
  if (levels.empty()) return rows;
  for (const std::string& row : levels[0].rows) {
    if (!is_board_line(row)) break;
    rows.push_back(row);
  }
  return rows;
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
