/*
 * Gives tests two ways to put a level into the solver's global state: as text through the
 * program's own reader, or as rows written straight into the grid tables. Judging a solution
 * touches none of those globals: the replay parses the text into its own copy of the board and
 * plays on that. The arena helpers map their memory on first use and point the solver's tables at
 * it. Since grid and arenas are global, each setup replaces what an earlier test left.
 */
#include "support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "base/working_areas.h"
#include "board/board_model.h"
#include "thread_a/forward_area.h"

// The buffer is zeroed first so that no tail of a longer earlier level stays behind the new text.
// Text beyond LEVEL_TEXT_BYTES is cut off.
int load_level(const std::string& text) {
  std::memset(level_text, 0, sizeof level_text);
  std::memcpy(level_text, text.data(), std::min<size_t>(text.size(), LEVEL_TEXT_BYTES));
  level_status = read_level();
  return level_status;
}

std::vector<std::string> board_lines(const std::string& level) {
  std::vector<std::string> rows;
  std::istringstream in(level);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool is_row = line.find('#') != std::string::npos &&
                  line.find_first_not_of(" -_.$*@+#") == std::string::npos;
    if (is_row) {
      rows.push_back(line);
    } else if (!rows.empty()) {
      // Lines before the first row, such as a title, are skipped; after it, the first line that is
      // no row ends the board, so a second level is not read.
      break;
    }
  }
  return rows;
}

bool independent_replay(const std::string& level, const std::string& moves) {
  std::vector<std::string> rows = board_lines(level);
  if (rows.empty()) return false;
  size_t width = 0;
  for (auto& r : rows) width = std::max(width, r.size());
  // Short rows are padded with floor here, while setup_grid pads them with walls.
  for (auto& r : rows) r.resize(width, ' ');
  int py = -1, px = -1;
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < width; ++x)
      if (rows[y][x] == '@' || rows[y][x] == '+') { py = int(y); px = int(x); }
  if (py < 0) return false;
  auto at = [&](int y, int x) -> char {
    if (y < 0 || x < 0 || y >= int(rows.size()) || x >= int(width)) return '#';
    return rows[y][x];
  };
  auto is_box = [](char c) { return c == '$' || c == '*'; };
  auto is_goal = [](char c) { return c == '.' || c == '*' || c == '+'; };
  auto put = [&](int y, int x, bool box, bool player) {
    // The goal is read from the old character before it is overwritten, so it survives whatever
    // stands on it.
    bool goal = is_goal(rows[y][x]);
    rows[y][x] = box ? (goal ? '*' : '$') : player ? (goal ? '+' : '@') : (goal ? '.' : ' ');
  };
  for (char m : moves) {
    int dy = 0, dx = 0;
    switch (m) {
      case 'u': case 'U': dy = -1; break;
      case 'd': case 'D': dy = 1; break;
      case 'l': case 'L': dx = -1; break;
      case 'r': case 'R': dx = 1; break;
      default: return false;
    }
    // Letter case must match what happens: 'R' onto a free cell fails, and so does 'r' into a box.
    bool push = m >= 'A' && m <= 'Z';
    char next = at(py + dy, px + dx);
    if (next == '#') return false;
    if (is_box(next)) {
      if (!push) return false;
      char beyond = at(py + 2 * dy, px + 2 * dx);
      if (beyond == '#' || is_box(beyond)) return false;
      // The box moves before the player: "@$." with 'R' becomes "@$*" here and " @*" after the
      // step.
      put(py + 2 * dy, px + 2 * dx, true, false);
    } else if (push) {
      return false;
    }
    put(py, px, false, false);
    py += dy; px += dx;
    put(py, px, false, true);
  }
  for (auto& r : rows)
    for (char c : r)
      if (c == '$') return false;
  return true;
}

void setup_grid(const std::vector<std::string>& rows) {
  int width = 0;
  for (auto& r : rows) width = std::max<int>(width, int(r.size()));
  board_rows = int(rows.size());
  board_width = width;
  cell_count = board_rows * board_width;
  const int w = width;
  const int32_t dirs[4] = {-w, 1, w, -1};
  for (int d = 0; d < 4; ++d) {
    dir_offset[d] = dirs[d];
    dir_offset_by_bit[1 << d] = dirs[d];
  }
  // Clockwise from up, so even entries are the four straight directions in dir_offset's order and
  // odd ones the diagonals; at width 7: -7, -6, 1, 8, 7, 6, -1, -8.
  const int32_t ring[8] = {-w, 1 - w, 1, w + 1, w, w - 1, -1, -w - 1};
  for (int i = 0; i < 8; ++i) neighbour8_offset[i] = ring[i];
  std::memset(level_cells, 0, sizeof level_cells);
  std::memset(board, 0, sizeof board);
  std::memset(goal_map, 0, sizeof goal_map);
  for (int y = 0; y < board_rows; ++y) {
    for (int x = 0; x < w; ++x) {
      char ch = x < int(rows[y].size()) ? rows[y][x] : '#';
      int code = CELL_FLOOR;
      switch (ch) {
        case '#': code = CELL_WALL; break;
        case '.': code = CELL_GOAL; break;
        case '$': code = CELL_BOX; break;
        case '*': code = CELL_BOX_ON_GOAL; break;
        case '@': code = CELL_PLAYER; break;
        case '+': code = CELL_PLAYER_ON_GOAL; break;
        default: code = CELL_FLOOR; break;
      }
      int c = y * w + x;
      level_cells[c] = code;
      board[c] = code & (CELL_WALL | CELL_BOX);
      goal_map[c] = code & CELL_GOAL;
      // With no player drawn, both keep their values from the previous grid.
      if (code & CELL_PLAYER) { player_start = c; replay_start = c; }
    }
  }
}

int cell_at(int row, int column) { return row * board_width + column; }

namespace {

// Address space only, as the working areas are: pages stay untouched until written.
unsigned char* test_area(size_t bytes) {
  unsigned char* area = reserve_area(bytes);
  if (area == nullptr) std::abort();
  return area;
}

}  // namespace

void use_test_reverse_arena() {
  static unsigned char* area = test_area(REVERSE_ARENA_BYTES);
  point_reverse_arena(area);
}

void use_test_forward_arena() {
  static unsigned char* area = test_area(FORWARD_ARENA_BYTES);
  point_forward_arena(area);
  thread_a::forget_forward_contents();  // earlier tests may have written into it
}

int64_t env_number(const char* name, int64_t fallback) {
  const char* value = std::getenv(name);
  // Only unset or empty gives the fallback; text that does not begin with a number gives 0.
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoll(value, nullptr, 10);
}

std::vector<std::string> random_rooms(std::mt19937& rng, int rows, int columns, int walls, int boxes) {
  std::vector<std::string> grid(rows, std::string(columns, '#'));
  std::uniform_int_distribution<int> pick(0, 99);
  for (int r = 1; r < rows - 1; ++r)
    for (int c = 1; c < columns - 1; ++c) {
      // One draw decides the cell: with walls 30 and boxes 20, 0-29 is a wall, 30-49 a box and
      // 50-99 floor. No goals or player are placed.
      const int v = pick(rng);
      grid[r][c] = v < walls ? '#' : v < walls + boxes ? '$' : ' ';
    }
  return grid;
}
