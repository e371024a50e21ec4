#include "run/files/level_faults.h"

#include <cstring>
#include <vector>

#include "base/status_codes.h"
#include "board/board_model.h"
#include "run/options/run_messages.h"

namespace {

// The first block of board lines of level_text, looked at apart from the reader: what it
// holds and what ends it.
struct board_look {
  int32_t rows = 0;
  int32_t players = 0;
  int32_t boxes = 0;
  int32_t goals = 0;
  std::string ended_by;     // the line after the board, when more board lines follow it
  bool more_rows = false;   // board lines follow the line that ended the board
};

bool board_line(const std::string& line) {
  if (line.find('#') == std::string::npos) return false;
  for (char c : line)
    if (std::strchr("-_ .$*@+#", c) == nullptr || c == '\0') return false;
  return true;
}

board_look look_at_board() {
  std::vector<std::string> lines;
  const char* text = level_text;
  std::string line;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n' || *p == '\v') {
      lines.push_back(line);
      line.clear();
      if (*p == '\r' && p[1] == '\n') ++p;
    } else {
      line += *p;
    }
  }
  lines.push_back(line);
  board_look look;
  size_t i = 0;
  while (i < lines.size() && !board_line(lines[i])) ++i;
  for (; i < lines.size() && board_line(lines[i]); ++i) {
    ++look.rows;
    for (char c : lines[i]) {
      look.players += c == '@' || c == '+';
      look.boxes += c == '$' || c == '*';
      look.goals += c == '.' || c == '*' || c == '+';
    }
  }
  if (i < lines.size()) {
    for (size_t j = i + 1; j < lines.size() && !look.more_rows; ++j) look.more_rows = board_line(lines[j]);
    if (look.more_rows) {
      const std::string& end = lines[i];
      if (end.find_first_not_of(" \t") == std::string::npos) {
        look.ended_by = "a blank line";
      } else if (end.find('\t') != std::string::npos) {
        look.ended_by = "a line with a tab (a tab is not floor)";
      } else {
        look.ended_by = "a line of other characters";
      }
    }
  }
  return look;
}

// The first cell of the outer ring that the player reaches without crossing a wall, or -1.
int32_t open_cell() {
  if (player_start < 0 || cell_count <= 0) return -1;
  const int32_t w = board_width;
  std::vector<char> seen(static_cast<size_t>(cell_count), 0);
  std::vector<int32_t> queue{player_start};
  seen[static_cast<size_t>(player_start)] = 1;
  int32_t first = -1;
  for (size_t at = 0; at < queue.size(); ++at) {
    const int32_t cell = queue[at];
    const int32_t row = cell / w;
    const int32_t column = cell % w;
    if (row == 0 || row == board_rows - 1 || column == 0 || column == w - 1) {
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

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  return text;
}

}  // namespace

std::string level_fault(int32_t status, bool text_cut) {
  const std::string head = "the level is rejected: ";
  const board_look look = look_at_board();
  if (status == STATUS_TOO_BIG) {
    if (board_rows > MAX_SIDE) return head + std::to_string(board_rows) + " rows, at most 50";
    return head + "a row reaches column " + std::to_string(board_width) + ", at most 50";
  }
  if (status == STATUS_TOO_MANY_BOXES)
    return head + std::to_string(movable_box_count) +
           " boxes can move, more than the 64 a search takes";
  if (look.rows == 0) {
    if (text_cut)
      return head + "no board lines within the first 12,000 bytes, the most of a level file that"
                    " is read (-level reads a collection whole)";
    return head + "no board lines (lines of # @ + $ * . - _ and spaces)";
  }
  std::vector<std::string> faults;
  if (status == STATUS_BAD_LAYOUT) {
    if (const int32_t cell = open_cell(); cell >= 0)
      faults.push_back("the walls leave the player's area open at row " +
                       std::to_string(cell / board_width + 1) + " column " +
                       std::to_string(cell % board_width + 1));
  }
  if (status == STATUS_BAD_LEVEL && (board_rows < 3 || board_width < 3))
    faults.push_back("a board of " + counted(board_rows, "row", "rows") + " and " +
                     counted(board_width, "column", "columns") + ", at least 3 of each");
  if (look.players == 0) faults.push_back("no player (@ or +)");
  if (look.players > 1) faults.push_back(std::to_string(look.players) + " players");
  if (look.boxes == 0) faults.push_back("no box");
  if (look.goals == 0) faults.push_back("no goal");
  if (look.boxes > 0 && look.goals > 0 && look.boxes != look.goals)
    faults.push_back(counted(look.boxes, "box", "boxes") + " and " + counted(look.goals, "goal", "goals"));
  if (faults.empty()) faults.push_back("its board breaks a rule of the level format");
  std::string line = head + joined(faults);
  if (!look.ended_by.empty())
    line += "; " + look.ended_by + " ends the board after row " + std::to_string(look.rows) +
            ", and board lines follow it";
  return line;
}
