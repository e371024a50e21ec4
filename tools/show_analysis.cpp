// show_analysis LEVELFILE [ROW COL]
// Reads a level, walls up dead ends as the solve driver does, runs the position analysis
// and the goal-configuration zones, and prints their tables as grids. With ROW COL it prints
// the mask bits of that cell only; otherwise of every cell with a non-zero mask.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"

namespace {

bool read_file(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  // Clearing the whole buffer first leaves zero bytes after the text of a file shorter than
  // LEVEL_TEXT_BYTES, so nothing else has to end the string.
  std::memset(level_text, 0, sizeof level_text);
  std::fread(level_text, 1, LEVEL_TEXT_BYTES, f);
  std::fclose(f);
  return true;
}

void print_phase_board() {
  std::printf("phase_board (# wall, $ box, * box on goal, . goal, z player zone):\n");
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t x = 0; x < board_width; ++x) {
      const int32_t c = r * board_width + x;
      char ch = ' ';
      // The first match wins: a box on the player zone cell shows as a box, and a zone cell that
      // is also a goal shows 'z', not '.'.
      if (phase_board[c] == CELL_WALL) ch = '#';
      else if (phase_board[c] == CELL_BOX) ch = goal_map[c] ? '*' : '$';
      else if (c == player_start_zone) ch = 'z';
      else if (goal_map[c]) ch = '.';
      std::putchar(ch);
    }
    std::putchar('\n');
  }
}

void print_dead_map() {
  std::printf("dead_map (# wall, 1 gate or tunnel resting cell, 2 no box may stand):\n");
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t x = 0; x < board_width; ++x) {
      const int32_t c = r * board_width + x;
      // The map value is printed as its digit, so 2 becomes '2', while 0 is left blank to make the
      // marked cells stand out. Walls are tested first and show '#' whatever their value.
      std::putchar(phase_board[c] == CELL_WALL ? '#' : dead_map[c] == 0 ? ' ' : char('0' + dead_map[c]));
    }
    std::putchar('\n');
  }
}

// Index of each listed cell in its ordered list, three columns per cell.
void print_order(const char* title, const int32_t* list) {
  std::printf("%s:\n", title);
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t x = 0; x < board_width; ++x) {
      const int32_t c = r * board_width + x;
      // Stays -1 for a cell that is not in the list, which then prints as a wall or a dot. If a
      // cell were listed twice, the later index would be shown.
      int32_t index = -1;
      for (int32_t i = 0; i < box_count; ++i)
        if (list[i] == c) index = i;
      if (index >= 0) std::printf("%3d", index);
      else std::printf("%3s", phase_board[c] == CELL_WALL ? "#" : ".");
    }
    std::putchar('\n');
  }
}

// Entry i of the ordered list is bit n-1-i: printed left to right as entries 0 .. n-1.
void print_bits(uint64_t mask) {
  // With box_count 4, a mask of 8 has only bit 3 set; i = 0 shifts by 3 and prints 1, so the
  // output is 1000, meaning entry 0. A mask of 1 prints 0001, meaning entry 3.
  for (int32_t i = 0; i < box_count; ++i)
    std::putchar(((mask >> (box_count - 1 - i)) & 1) ? '1' : '0');
}

void print_cell_masks(int32_t c) {
  std::printf("(%d,%d) goal_mask ", c / board_width, c % board_width);
  print_bits(goal_mask[c]);
  std::printf("  start_cell_mask ");
  print_bits(start_cell_mask[c]);
  std::putchar('\n');
}

}  // namespace

int main(int argc, char** argv) {
  // ROW and COL come as a pair, so a row without a column gets the usage text.
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: show_analysis LEVELFILE [ROW COL]\n");
    return 2;
  }
  if (!read_file(argv[1])) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  level_status = read_level();
  std::printf("read_level: %d (%d x %d, %d boxes, %d movable)\n", level_status, board_rows,
              board_width, box_count_read, movable_box_count);
  // The counts are printed before this test, so a level that is turned down still shows what was
  // read.
  if (level_status != 1) return 1;

  wall_dead_ends();
  const int32_t result = analyse_position(board, player_start);
  std::printf("analyse_position: %d, box_count %d, player_start_zone (%d,%d)\n", result,
              box_count, player_start_zone / board_width, player_start_zone % board_width);
  // Printed whatever the analysis returned; the dead map, the orders and the masks follow only
  // when the result is 1.
  print_phase_board();
  if (result == 1) {
    print_dead_map();
    print_order("box order (index in box_start_cells)", box_start_cells);
    print_order("goal order (index in goal_cells)", goal_cells);
    std::printf("masks, bits as entries 0 .. %d of the ordered lists:\n", box_count - 1);
    if (argc == 4) {
      const int32_t row = std::atoi(argv[2]), col = std::atoi(argv[3]);
      // Checked before the two are joined into one index, because a column that is too large could
      // still give a cell on the board: with board_width 10, (2,10) would become 30, which is
      // (3,0).
      if (row < 0 || row >= board_rows || col < 0 || col >= board_width) {
        std::fprintf(stderr, "cell (%d,%d) is off the grid\n", row, col);
        return 2;
      }
      print_cell_masks(row * board_width + col);
    } else {
      for (int32_t c = 0; c < cell_count; ++c)
        if (goal_mask[c] != 0 || start_cell_mask[c] != 0) print_cell_masks(c);
    }
  }

  // This step does not depend on the analysis result, so the zones are listed even when the tables
  // above were skipped.
  find_goal_zones();
  std::printf("goal zones: %d\n", goal_zone_count);
  for (int32_t i = 0; i < goal_zone_count; ++i)
    std::printf("  %d: (%d,%d)\n", i, goal_zone_cells[i] / board_width,
                goal_zone_cells[i] % board_width);
  std::printf("goal_room_flag: %d\n", goal_room_flag);
  return 0;
}
