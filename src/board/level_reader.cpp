#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/status_codes.h"
#include "board/board_model.h"
#include "board/level_reader_steps.h"

namespace {

bool is_line_end(char ch) { return ch == '\r' || ch == '\n' || ch == '\v' || ch == '\0'; }

int32_t cell_code(char ch) {
  switch (ch) {
    case '.': return CELL_GOAL;
    case '$': return CELL_BOX;
    case '*': return CELL_BOX_ON_GOAL;
    case '@': return CELL_PLAYER;
    case '+': return CELL_PLAYER_ON_GOAL;
    case '#': return CELL_WALL;
    default: return CELL_FLOOR;
  }
}

// A board line holds a wall and nothing but board characters.
bool is_board_line(int32_t begin, int32_t end) {
  bool has_wall = false;
  for (int32_t i = begin; i < end; ++i) {
    const char ch = level_text[i];
    if (ch == '#') {
      has_wall = true;
    } else if (std::strchr("-_ .$*@+", ch) == nullptr) {
      return false;
    }
  }
  return has_wall;
}

void store_row(int32_t row, int32_t begin, int32_t end, int32_t cut, bool first_pass,
               LevelScan& scan) {
  begin += std::min(cut, end - begin);
  int32_t column = 0;
  for (int32_t i = begin; i < end; ++i, ++column) {
    const char ch = level_text[i];
    const int32_t code = cell_code(ch);
    if (code & CELL_BOX) ++scan.boxes;
    if (code & CELL_GOAL) ++scan.goals;
    if (code & CELL_PLAYER) ++scan.players;
    if (ch == '$' || ch == '.') level_solved = 0;
    if (row < MAX_SIDE && column < MAX_SIDE) scan.grid[row][column] = code;
    // Rows and columns past the limit still count, so an oversized level is seen as one.
    if (code != CELL_FLOOR) {
      board_width = std::max(board_width, column + 1);
      if (first_pass) scan.margin = std::min(scan.margin, column);
    }
  }
  if (row < MAX_SIDE)
    for (int32_t c = column; c < MAX_SIDE; ++c) scan.grid[row][c] = CELL_FLOOR;
  board_rows = row + 1;
}

}  // namespace

void scan_board_lines(int32_t cut, bool first_pass, int32_t& vertical_tab_flag,
                      LevelScan& scan) {
  board_rows = 0;
  board_width = 0;
  scan.boxes = 0;
  scan.goals = 0;
  scan.players = 0;
  if (first_pass) scan.margin = MAX_SIDE;
  level_solved = 1;

  // Lines are examined in place as [begin, end); the text itself is never written.
  // The last byte of level_text is its NUL, so the scan never looks past it.
  int32_t row = 0;
  int32_t begin = 0;
  for (;;) {
    int32_t end = begin;
    while (end < LEVEL_TEXT_BYTES && !is_line_end(level_text[end])) ++end;
    const char terminator = end < LEVEL_TEXT_BYTES ? level_text[end] : '\0';
    if (terminator == '\v') vertical_tab_flag = 1;

    if (is_board_line(begin, end)) {
      store_row(row, begin, end, cut, first_pass, scan);
      ++row;
    } else if (row > 0) {
      return;  // the first non-board line after the board ends it
    }

    if (terminator == '\0') return;
    int32_t next = end + 1;
    // Once vertical tabs separate rows, CR and LF are two line ends: the empty line
    // between them is a paragraph break that ends the level.
    if (!vertical_tab_flag && terminator == '\r' && next < LEVEL_TEXT_BYTES &&
        level_text[next] == '\n')
      ++next;
    if (next >= LEVEL_TEXT_BYTES || level_text[next] == '\0') return;
    begin = next;
  }
}

int32_t read_level() {
  std::memset(level_cells, 0, sizeof level_cells);
  std::memset(board, 0, sizeof board);
  std::memset(goal_map, 0, sizeof goal_map);
  cell_count = 0;
  player_start = -1;
  replay_start = -1;

  LevelScan scan;
  int32_t vertical_tab_flag = 0;
  scan_board_lines(0, true, vertical_tab_flag, scan);
  // A second pass cuts the common left indentation of the board.
  if (scan.margin != 0) scan_board_lines(scan.margin, false, vertical_tab_flag, scan);

  box_count_read = scan.boxes;
  movable_box_count = scan.boxes;

  if (board_rows < 3 || board_width < 3 || scan.boxes == 0 || scan.goals == 0 ||
      scan.players != 1)
    return STATUS_BAD_LEVEL;
  if (board_rows > MAX_SIDE || board_width > MAX_SIDE) return STATUS_TOO_BIG;

  const int32_t w = board_width;
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      const int32_t cell = r * w + c;
      const int32_t code = scan.grid[r][c];
      level_cells[cell] = code;
      board[cell] = code & (CELL_WALL | CELL_BOX);
      goal_map[cell] = code & CELL_GOAL;
      if (code & CELL_PLAYER) {
        player_start = cell;
        replay_start = cell;
      }
    }
  }
  cell_count = board_rows * w;

  const int32_t offsets[4] = {-w, 1, w, -1};
  std::fill(std::begin(dir_offset_by_bit), std::end(dir_offset_by_bit), 0);
  for (int32_t d = 0; d < 4; ++d) {
    dir_offset[d] = offsets[d];
    dir_offset_by_bit[1 << d] = offsets[d];
  }
  const int32_t ring[8] = {-w, 1 - w, 1, w + 1, w, w - 1, -1, -w - 1};
  std::copy(std::begin(ring), std::end(ring), neighbour8_offset);

  int32_t frozen_result = fix_frozen_boxes();

  // Boxes are passable here; boxes frozen into walls are walls.
  int32_t walls[MAX_CELLS];
  int32_t reached[MAX_CELLS];
  for (int32_t cell = 0; cell < cell_count; ++cell) walls[cell] = board[cell] & CELL_WALL;
  if (!closure_test(walls, reached)) return STATUS_BAD_LAYOUT;

  for (int32_t cell = 0; cell < cell_count; ++cell) {
    if (walls[cell] == CELL_FLOOR && !reached[cell]) {
      // The player never comes near a box out here, so off a goal it is lost. The box stage
      // found it movable before a box frozen on its goal walled its area off.
      if (level_cells[cell] == CELL_BOX) frozen_result = STATUS_UNSOLVABLE;
      level_cells[cell] = CELL_OUTSIDE;
      board[cell] = CELL_WALL;
    }
  }

  if (scan.boxes != scan.goals) return STATUS_BAD_LAYOUT;
  if (frozen_result == STATUS_UNSOLVABLE) return STATUS_UNSOLVABLE;
  // 64 is the width of the per-cell box masks and the matching matrices.
  if (movable_box_count > MAX_BOXES) return STATUS_TOO_MANY_BOXES;
  return STATUS_OK;
}
