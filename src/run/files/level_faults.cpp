/*
 * Turns a level that the reader has rejected into one line of text that says where and why.
 * level_fault first looks at the level as it stands in its file, found through the record that
 * level_text_origin keeps, then names the line that most likely cut or broke the board, and last
 * lists the rules the board breaks. Counts and places come from the file's rows, while sizes,
 * walls and the player's cell come from the globals the reader filled. So it has to run after the
 * reader and before another level text is put or read.
 */
#include "run/files/level_faults.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/messages.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "run/files/collection_levels.h"
#include "run/files/level_input.h"
#include "run/files/level_lines.h"

namespace {

std::string place_text(const text_place& place) {
  return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column);
}

std::string line_text(const text_line& line) { return "line " + std::to_string(line.place.line); }

// What is wrong with a line that is no board line, naming its first stray character.
std::string line_cause(const text_line& line) {
  if (is_blank_line(line.text)) return line_text(line) + " is blank";
  if (line.text.find('#') == std::string::npos) return line_text(line) + " holds no wall (#)";
  // The loop has no check after it: a line that gets here holds a wall, so if it is no board line
  // it has a stray character to stop at. A line that is_board_line accepts must not be passed in.
  size_t at = 0;
  while (at < line.text.size() && is_board_character(line.text[at])) ++at;
  // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then pass the
  // test for control characters.
  const unsigned char c = static_cast<unsigned char>(line.text[at]);
  std::string what;
  if (c == '\t') {
    what = "a tab";
  } else if (c >= 0x80) {
    what = "a character outside ASCII";
  } else if (c < 0x20 || c == 0x7F) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    what = std::string("a control character (") + code + ")";
  } else {
    what = std::string("'") + static_cast<char>(c) + "'";
  }
  return place_text(place_in(line, at)) + " holds " + what + ", which is no board character";
}

std::string lines_span(size_t first, size_t last) {
  return first == last ? "line " + std::to_string(first)
                       : "lines " + std::to_string(first) + " to " + std::to_string(last);
}

// The level as it stands in its file: the collection's level that was put, or the first
// level of the level file read, with the lines that the reader reads as its board.
struct level_look {
  bool found = false;
  collection_level level;
  size_t read_rows = 0;  // rows up to the first that breaks the board
  int32_t players = 0;
  int32_t boxes = 0;
  int32_t goals = 0;
  int32_t margin = 0;          // the common indentation the reader cuts, at most 50
  text_place second_player;    // when there are two or more
};

level_look look_at_level() {
  const level_origin& origin = level_text_origin();
  level_look look;
  if (origin.from_collection) {
    look.level = origin.level;
    look.found = true;
  } else {
    const std::vector<collection_level> levels = split_collection(level_text);
    look.found = !levels.empty();
    if (look.found) look.level = levels[0];
  }
  // The counts below stop at the first row that is no board line, so rows after a stray line add
  // no player, box or goal.
  const std::vector<std::string>& rows = look.level.rows;
  while (look.read_rows < rows.size() && is_board_line(rows[look.read_rows])) ++look.read_rows;
  // Starts at the cap and sinks to the smallest column that holds something other than a space, -
  // or _. Rows that begin with 4 and 2 spaces before their first wall give 2.
  look.margin = MAX_SIDE;
  for (size_t r = 0; r < look.read_rows; ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const char ch = rows[r][c];
      if (std::strchr(" -_", ch) == nullptr && static_cast<int32_t>(c) < look.margin)
        look.margin = static_cast<int32_t>(c);
      const bool player = ch == '@' || ch == '+';
      if (player && ++look.players == 2)
        look.second_player = place_in({rows[r], "", look.level.places[r]}, c);
      // One character can count for two things: * is a box on a goal and + a player on a goal, so
      // the row #@$*.# has 2 boxes and 2 goals.
      look.boxes += ch == '$' || ch == '*';
      look.goals += ch == '.' || ch == '*' || ch == '+';
    }
  }
  return look;
}

// The file place of board cell (row, column) as the reader numbers them from 0.
text_place board_place(const level_look& look, int32_t row, int32_t column) {
  const size_t r = static_cast<size_t>(row);
  if (r >= look.read_rows) return {};
  // The cut indentation is added back: with a margin of 2, the reader's column 3 is byte 5 of the
  // file's row.
  return place_in({look.level.rows[r], "", look.level.places[r]}, static_cast<size_t>(look.margin + column));
}

// The first cell of the outer ring that the player reaches without crossing a wall, or -1.
int32_t open_cell() {
  if (player_start < 0 || cell_count <= 0) return -1;
  const int32_t w = board_width;
  std::vector<char> seen(static_cast<size_t>(cell_count), 0);
  // The queue is walked by index because push_back may move its storage. A cell is marked as seen
  // when it enters, so none enters twice and the walk ends.
  std::vector<int32_t> queue{player_start};
  seen[static_cast<size_t>(player_start)] = 1;
  int32_t first = -1;
  for (size_t at = 0; at < queue.size(); ++at) {
    const int32_t cell = queue[at];
    const int32_t row = cell / w;
    const int32_t column = cell % w;
    // Ring cells are noted but not walked on from, which also keeps the neighbour sums right: in
    // column 0, cell - 1 would be the last cell of the row above. On a board 5 wide, cell 7 is row
    // 1, column 2, and its neighbours are 2, 8, 12 and 6.
    if (row == 0 || row == board_rows - 1 || column == 0 || column == w - 1) {
      // The lowest cell number is the topmost row and, within it, the leftmost column, whatever
      // order the walk met them in.
      if (first < 0 || cell < first) first = cell;
      continue;
    }
    for (const int32_t next : {cell - w, cell + 1, cell + w, cell - 1}) {
      if (next < 0 || next >= cell_count || seen[static_cast<size_t>(next)] ||
          (board[next] & CELL_WALL))
        continue;
      seen[static_cast<size_t>(next)] = 1;
      queue.push_back(next);
    }
  }
  return first;
}

// A board wider than the reader takes: the first character past its 50th column.
std::string too_wide(const level_look& look) {
  for (size_t r = 0; r < look.read_rows && r < static_cast<size_t>(MAX_SIDE); ++r) {
    const std::string& row = look.level.rows[r];
    // c is a byte of the file's row, so the search starts at the margin plus the limit. Spaces, -
    // and _ out there are passed over.
    for (size_t c = static_cast<size_t>(look.margin + MAX_SIDE); c < row.size(); ++c) {
      if (std::strchr(" -_", row[c]) != nullptr) continue;
      const text_place place = board_place(look, static_cast<int32_t>(r), static_cast<int32_t>(c) - look.margin);
      // Counted from 1 within the board. In a row that starts its line, with a margin of 2, byte
      // 52 is column 53 of the file but column 51 of the board, so both are named; where the two
      // agree, one is enough.
      const size_t column = c + 1 - static_cast<size_t>(look.margin);
      return place_text(place) + " holds '" + row[c] + "'" +
             (place.column == column ? std::string() : ", in the board's column " + std::to_string(column)) +
             ", past the 50 columns a board may have (the board is " + std::to_string(board_width) + " wide)";
    }
  }
  return "a row reaches column " + std::to_string(board_width) + ", at most 50";
}

// Why a level file holds no board line at all.
std::string no_board(bool text_cut) {
  const level_origin& origin = level_text_origin();
  const std::string file = origin.stream ? "standard input" : "the file";
  if (origin.bytes == 0) return file + " is empty";
  if (text_cut)
    return "no board lines within the first 12,000 bytes, the most of a level file that is read"
           " (-level reads a collection whole)";
  const std::string text = level_text;
  std::string line = "no board lines (lines of # @ + $ * . - _ and spaces)";
  const std::vector<text_line> lines = reader_lines(text);
  bool blank = true;
  for (const text_line& each : lines) blank = blank && is_blank_line(each.text);
  // The file is called blank only when the text is as long as the bytes read. If it is shorter, a
  // NUL ended it, and the message goes on to give the place of that NUL.
  if (blank && text.size() == origin.bytes) return line + ": " + file + " holds blank lines alone";
  std::string why = "no line holds a wall (#)";
  for (const text_line& each : lines) {
    if (each.text.find('#') != std::string::npos) {
      why = line_cause(each);
      break;
    }
  }
  line += ": " + why;
  // A NUL within the bytes read ends the text there.
  if (text.size() < origin.bytes)
    line += "; the text ends at a NUL byte at " + place_text(place_in(lines.back(), lines.back().text.size()));
  return line;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

}  // namespace

std::string level_fault(int32_t status, bool text_cut) {
  const std::string head = "the level is rejected: ";
  const level_look look = look_at_level();
  if (!look.found) return head + no_board(text_cut);
  const collection_level& level = look.level;
  const bool from_collection = level_text_origin().from_collection;
  const bool broken = look.read_rows < level.rows.size();
  // A collection reads a board whole: one broken in parts is no level.
  if (broken && from_collection) {
    const text_line stray{level.rows[look.read_rows], "", level.places[look.read_rows]};
    // The first part is counted from the start, and each board line right after a line that is
    // none opens another. Board, stray, stray, board gives 2.
    size_t parts = 1;
    for (size_t r = 1; r < level.rows.size(); ++r)
      parts += is_board_line(level.rows[r]) && !is_board_line(level.rows[r - 1]) ? 1 : 0;
    return head + line_cause(stray) + ", so " + line_text(stray) + " breaks the board of " +
           lines_span(level.places.front().line, level.places.back().line) + " in " +
           (parts == 2 ? std::string("two") : std::to_string(parts) + " parts");
  }
  // The line that ended the board, when it is most likely what made the board what it is:
  // a stray line with board lines after it, or a row spoiled by stray characters.
  text_line ending;
  bool more_rows = false;  // board lines follow it at once
  if (broken) {
    ending = {level.rows[look.read_rows], "", level.places[look.read_rows]};
    more_rows = true;
  } else if (from_collection) {
    ending = level.after;
  } else if (look.read_rows > 0) {
    const std::vector<text_line> lines = reader_lines(level_text);
    // The last row read is found again by its place. Its line number alone would not do, since a
    // vertical tab splits one line of the file into two reader lines that differ in column.
    const text_place& last = level.places[look.read_rows - 1];
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].place.line != last.line || lines[i].place.column != last.column) continue;
      more_rows = i + 2 < lines.size() && is_board_line(lines[i + 2].text);
      // The line after the board is blamed only when a board line follows it at once or when it
      // looks like a spoiled row. Otherwise ending stays empty and no cause is drawn from it.
      if (more_rows || is_broken_board_line(lines[i + 1].text)) ending = lines[i + 1];
      break;
    }
  }
  std::string cause;
  // An ending line can itself be empty, so more_rows has to be enough to get it named.
  if (!ending.text.empty() || more_rows) {
    cause = line_cause(ending) + ", so " + line_text(ending) + " ends the board after line " +
            std::to_string(level.places[look.read_rows - 1].line) +
            (more_rows ? ", and the board lines after it are not read" : "");
  } else if (!level.before.text.empty()) {
    cause = line_cause(level.before) + ", so the board starts after it";
  }

  std::vector<std::string> faults;
  // A board too large, or with too many boxes that move, gets that one fault. The tests for
  // players, boxes and goals are made for the other statuses.
  if (status == STATUS_TOO_BIG) {
    if (board_rows > MAX_SIDE) {
      std::string line = "a board of " + std::to_string(board_rows) + " rows, at most 50";
      // places counts from 0, so index 50 is row 51; the test keeps that index within the rows
      // known from the file.
      if (level.places.size() > static_cast<size_t>(MAX_SIDE))
        line += " (its row 51 is line " + std::to_string(level.places[MAX_SIDE].line) + ")";
      faults.push_back(line);
    } else {
      faults.push_back(too_wide(look));
    }
  } else if (status == STATUS_TOO_MANY_BOXES) {
    faults.push_back(std::to_string(movable_box_count) + " boxes can move, more than the 64 a search takes");
  } else {
    if (status == STATUS_BAD_LAYOUT) {
      // The cell number is split by the board's width: cell 13 on a board 6 wide is row 2, column
      // 1, both from 0, and board_place turns them into a place in the file.
      if (const int32_t cell = open_cell(); cell >= 0)
        faults.push_back("the walls leave the player's area open at " +
                         place_text(board_place(look, cell / board_width, cell % board_width)));
    }
    if (status == STATUS_BAD_LEVEL && (board_rows < 3 || board_width < 3))
      faults.push_back("a board of " + counted(board_rows, "row", "rows") + " and " +
                       counted(board_width, "column", "columns") + ", at least 3 of each");
    if (look.players == 0) faults.push_back("no player (@ or +)");
    if (look.players > 1)
      faults.push_back(std::to_string(look.players) + " players (@ or +), the second at " +
                       place_text(look.second_player));
    if (look.boxes == 0) faults.push_back("no box");
    if (look.goals == 0) faults.push_back("no goal");
    // When either count is 0 a fault above has said so, and a comparison would only repeat it.
    if (look.boxes > 0 && look.goals > 0 && look.boxes != look.goals)
      faults.push_back(counted(look.boxes, "box", "boxes") + " and " + counted(look.goals, "goal", "goals"));
  }
  // Keeps the list from being empty, which would leave the message without a reason after its head
  // or cause.
  if (faults.empty()) faults.push_back("its board breaks a rule of the level format");
  return head + (cause.empty() ? "" : cause + "; ") + joined(faults);
}
