#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/goal_zones.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "support/test_support.h"

namespace {

std::string join(const std::vector<std::string>& rows, const std::string& line_end = "\n") {
  std::string text;
  for (const auto& row : rows) text += row + line_end;
  return text;
}

// Everything the reader leaves behind, for comparing two readings.
struct ReadState {
  int32_t status, rows, width, cells, player, replay, boxes, movable, solved;
  std::vector<int32_t> level_cells, board, goal_map;
  bool operator==(const ReadState&) const = default;
};

ReadState read_state(const std::string& text) {
  ReadState s;
  s.status = load_level(text);
  s.rows = board_rows;
  s.width = board_width;
  s.cells = cell_count;
  s.player = player_start;
  s.replay = replay_start;
  s.boxes = box_count_read;
  s.movable = movable_box_count;
  s.solved = level_solved;
  s.level_cells.assign(level_cells, level_cells + cell_count);
  s.board.assign(board, board + cell_count);
  s.goal_map.assign(goal_map, goal_map + cell_count);
  return s;
}

int32_t code_of(char ch) {
  switch (ch) {
    case '#': return CELL_WALL;
    case '.': return CELL_GOAL;
    case '$': return CELL_BOX;
    case '*': return CELL_BOX_ON_GOAL;
    case '@': return CELL_PLAYER;
    case '+': return CELL_PLAYER_ON_GOAL;
    default: return CELL_FLOOR;
  }
}

// A room of 8 box rows (8 "$" each) and 8 goal rows (8 "." each), every box and goal
// reachable and fillable; `corner` is drawn in the top-left interior corner, `extra_box`
// puts a 65th "$" and "." in open floor.
std::string big_room(char corner, bool extra_box) {
  const int width = 20;
  std::vector<std::string> rows;
  rows.push_back(std::string(width, '#'));
  auto interior = [&] { std::string r(width, ' '); r.front() = r.back() = '#'; return r; };
  for (int i = 0; i < 8; ++i) {
    std::string boxes = interior();
    for (int c = 3; c <= 17; c += 2) boxes[c] = '$';
    rows.push_back(boxes);
    std::string gap = interior();
    if (i == 0 && extra_box) gap[4] = '$';
    if (i == 3) gap[9] = '@';
    rows.push_back(gap);
  }
  rows[1][1] = corner;
  for (int i = 0; i < 8; ++i) {
    std::string goals = interior();
    for (int c = 2; c <= 16; c += 2) goals[c] = '.';
    if (i == 0 && extra_box) goals[18] = '.';
    rows.push_back(goals);
    rows.push_back(interior());
    rows.push_back(interior());
  }
  rows.push_back(std::string(width, '#'));
  return join(rows);
}

struct StatusCase {
  const char* name;
  std::string text;
  int32_t status;
};

const std::string kPlain = join({"######", "#@ $.#", "# *  #", "######"});

TEST(ReadLevel, StatusTable) {
  const std::string row51 = "#@$." + std::string(46, ' ') + "#";
  const std::string row51_no_player = "# $." + std::string(46, ' ') + "#";
  const std::string wall51(51, '#');
  std::vector<std::string> rows51 = {"#####", "#@$.#"};
  for (int i = 0; i < 49; ++i) rows51.push_back("#   #");
  // A full 50 x 50 grid whose bottom wall has a gap: fills must stop at the last row.
  std::vector<std::string> full(50, "#" + std::string(48, ' ') + "#");
  full[0] = full[49] = std::string(50, '#');
  full[1] = "#@$." + std::string(45, ' ') + "#";
  full[49][25] = ' ';
  const std::vector<StatusCase> cases = {
      {"plain level", kPlain, STATUS_OK},
      {"CR only line ends", join({"#####", "#@$.#", "#####"}, "\r"), STATUS_OK},
      {"plus is player and goal", join({"######", "#+$  #", "######"}), STATUS_OK},
      {"empty text", "", STATUS_BAD_LEVEL},
      {"no board line", "Title: nothing here\n; only comments\n", STATUS_BAD_LEVEL},
      {"two rows", join({"#@$.#", "#####"}), STATUS_BAD_LEVEL},
      {"width two", join({"##", "@$", ".#"}), STATUS_BAD_LEVEL},
      {"no box", join({"#####", "#@ .#", "#####"}), STATUS_BAD_LEVEL},
      {"no goal", join({"#####", "#@$ #", "#####"}), STATUS_BAD_LEVEL},
      {"no player", join({"#####", "# $.#", "#####"}), STATUS_BAD_LEVEL},
      {"two players", join({"######", "#@$.@#", "######"}), STATUS_BAD_LEVEL},
      {"player and plus", join({"######", "#@$ +#", "######"}), STATUS_BAD_LEVEL},
      {"51 columns", join({wall51, row51, wall51}), STATUS_TOO_BIG},
      {"51 columns, no player", join({wall51, row51_no_player, wall51}), STATUS_BAD_LEVEL},
      {"51 rows", join(rows51), STATUS_TOO_BIG},
      {"reachable gap in the side wall", join({"#####", "#@$. ", "#####"}), STATUS_BAD_LAYOUT},
      {"reachable gap in the top wall", join({"## ###", "#@$. #", "######"}), STATUS_BAD_LAYOUT},
      {"reachable gap in the bottom wall of a 50 x 50 grid", join(full), STATUS_BAD_LAYOUT},
      {"player on the outer ring", join({"#####", "@ $.#", "#####"}), STATUS_BAD_LAYOUT},
      {"more boxes than goals", join({"#######", "#@$$. #", "#######"}), STATUS_BAD_LAYOUT},
      {"open level beats a frozen box",
       join({"######", "#@  $#", "#  . #", "### ##"}), STATUS_BAD_LAYOUT},
      {"box count beats a frozen box",
       join({"######", "#@ $$#", "#  . #", "######"}), STATUS_BAD_LAYOUT},
      // Leaving the grid sideways meets a wall, never the next row: the box cannot be
      // pushed right, so it is frozen on its goal and becomes the missing piece of wall.
      {"frozen box on a goal closes the outer ring", join({"#####", "#@$.*", " ####"}),
       STATUS_OK},
      {"two boxes side by side on a wall",
       join({"#######", "#@ $$ #", "#.  . #", "#######"}), STATUS_UNSOLVABLE},
      {"box in a corner off a goal", join({"######", "#@  $#", "#  . #", "######"}),
       STATUS_UNSOLVABLE},
      {"goal no box can reach",
       join({"#######", "#@ $  #", "###.# #", "#######"}), STATUS_UNSOLVABLE},
      // The box below the player must stay on its goal, since no box can be pushed back
      // onto it; it then shuts the player in, away from the box on the bottom row.
      {"box walled off by a box fixed on its goal",
       join({"   ###", "   #*#", "   #@#", "####*#", "#.$  #", "######"}), STATUS_UNSOLVABLE},
      {"65 movable boxes", big_room(' ', true), STATUS_TOO_MANY_BOXES},
      {"65 boxes, one frozen off a goal", big_room('$', false) , STATUS_BAD_LAYOUT},
      // Rows separated by vertical tabs: CR LF is two line ends, so the level ends there
      // and the second one (with its own player) is never read.
      {"vertical-tab rows end at CR LF",
       "#####\v#@$.#\v#####\r\n#@  #\v#####\r\n", STATUS_OK},
      // The vertical-tab flag stays raised in the second pass, so there the first CR LF
      // already ends the board after one row.
      {"vertical-tab flag kept for the indentation pass",
       "  #####\r\n  #@$.#\v  #####\n", STATUS_BAD_LEVEL},
  };
  for (const auto& c : cases) EXPECT_EQ(load_level(c.text), c.status) << c.name;
}

TEST(ReadLevel, FillsBoardArraysAndTables) {
  ASSERT_EQ(load_level(kPlain), STATUS_OK);
  const std::vector<std::string> rows = {"######", "#@ $.#", "# *  #", "######"};
  EXPECT_EQ(board_rows, 4);
  EXPECT_EQ(board_width, 6);
  EXPECT_EQ(cell_count, 24);
  EXPECT_EQ(box_count_read, 2);
  EXPECT_EQ(movable_box_count, 2);
  EXPECT_EQ(level_solved, 0);
  EXPECT_EQ(player_start, 7);
  EXPECT_EQ(replay_start, 7);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 6; ++c) {
      const int cell = r * 6 + c;
      const int32_t code = code_of(rows[r][c]);
      EXPECT_EQ(level_cells[cell], code) << r << "," << c;
      EXPECT_EQ(board[cell], code & 0xa) << r << "," << c;
      EXPECT_EQ(goal_map[cell], code & 1) << r << "," << c;
    }
  }
  EXPECT_EQ(std::vector<int32_t>(dir_offset, dir_offset + 4),
            (std::vector<int32_t>{-6, 1, 6, -1}));
  EXPECT_EQ(dir_offset_by_bit[SIDE_UP], -6);
  EXPECT_EQ(dir_offset_by_bit[SIDE_RIGHT], 1);
  EXPECT_EQ(dir_offset_by_bit[SIDE_DOWN], 6);
  EXPECT_EQ(dir_offset_by_bit[SIDE_LEFT], -1);
  EXPECT_EQ(std::vector<int32_t>(neighbour8_offset, neighbour8_offset + 8),
            (std::vector<int32_t>{-6, -5, 1, 7, 6, 5, -1, -7}));
}

// Texts that differ only in framing, line ends, indentation and floor characters read
// into the same board as the plain text.
TEST(ReadLevel, EquivalentTextsReadTheSameBoard) {
  const ReadState plain = read_state(kPlain);
  ASSERT_EQ(plain.status, STATUS_OK);
  const std::vector<StatusCase> variants = {
      {"CR LF", join({"######", "#@ $.#", "# *  #", "######"}, "\r\n"), 0},
      {"vertical tabs", "######\v#@ $.#\v# *  #\v######", 0},
      {"no final line end", "######\n#@ $.#\n# *  #\n######", 0},
      {"title, comment and blank lines before",
       "Title: small one\n; a comment\n\n   \n" + kPlain, 0},
      {"second level after a blank line",
       kPlain + "\n" + join({"#######", "#@ $$.#", "#@ . .#", "#######"}), 0},
      {"non-board line right after the board", kPlain + "Author: someone\n#@@#\n", 0},
      {"indented by three", join({"   ######", "   #@ $.#", "   # *  #", "   ######"}), 0},
      {"indented, CR LF",
       join({"  ######", "  #@ $.#", "  # *  #", "  ######"}, "\r\n"), 0},
      {"trailing spaces", join({"######   ", "#@ $.#  ", "# *  #", "######      "}), 0},
      {"dash and underscore floor", join({"######", "#@-$.#", "#_*-_#", "######"}), 0},
  };
  for (const auto& v : variants) EXPECT_EQ(read_state(v.text), plain) << v.name;
}

TEST(ReadLevel, TextUnchangedAfterReading) {
  const std::vector<std::string> texts = {
      "Title\r\n  ######\r\n  #@ $.#\r\n  # *  #\r\n  ######\r\n\r\nnext\n",
      "######\v#@ $.#\v# *  #\v######\r\n\r\n",
      kPlain,
  };
  for (const auto& text : texts) {
    load_level(text);
    EXPECT_EQ(std::string(level_text), text);
    EXPECT_EQ(level_text[LEVEL_TEXT_BYTES], '\0');
  }
}

// A gap in the outer wall that only a sealed-off area touches is harmless; that area
// becomes outside floor and wall on the board, its goals stay in goal_map.
TEST(ReadLevel, SealedAreaBecomesOutside) {
  const std::vector<std::string> rows = {
      "########",
      "#@ $ . #",
      "#  $   #",
      "########",
      "#  .  #",
      "## ####",
  };
  ASSERT_EQ(load_level(join(rows)), STATUS_OK);
  // The sealed room, the gap at the bottom, and the floor beyond the ends of the short rows.
  for (int cell : {cell_at(4, 1), cell_at(4, 3), cell_at(4, 5), cell_at(5, 2), cell_at(4, 7),
                   cell_at(5, 7)}) {
    EXPECT_EQ(level_cells[cell], CELL_OUTSIDE) << cell;
    EXPECT_EQ(board[cell], CELL_WALL) << cell;
  }
  EXPECT_EQ(goal_map[cell_at(4, 3)], 1);
  EXPECT_EQ(goal_map[cell_at(4, 2)], 0);
  // The player's room is untouched.
  EXPECT_EQ(level_cells[cell_at(1, 2)], CELL_FLOOR);
  EXPECT_EQ(board[cell_at(1, 2)], CELL_FLOOR);
  EXPECT_EQ(board[cell_at(2, 3)], CELL_BOX);
  EXPECT_EQ(goal_map[cell_at(1, 5)], 1);
  EXPECT_EQ(movable_box_count, 2);
}

TEST(ReadLevel, BoxFrozenOnGoalBecomesWall) {
  // In a corner: no push can ever move it.
  ASSERT_EQ(load_level(join({"#######", "#*    #", "#@ $ .#", "#######"})), STATUS_OK);
  const int corner = cell_at(1, 1);
  EXPECT_EQ(board[corner], CELL_WALL);
  EXPECT_EQ(goal_map[corner], 0);
  EXPECT_EQ(level_cells[corner], CELL_BOX_ON_GOAL);
  EXPECT_EQ(box_count_read, 2);
  EXPECT_EQ(movable_box_count, 1);
  EXPECT_EQ(goal_map[cell_at(2, 5)], 1);

  // Movable, but no box could ever be pushed back onto its goal, so it must stay.
  ASSERT_EQ(load_level(join({"#####", "#   #", "#@* #", "#   #", "#####"})), STATUS_OK);
  EXPECT_EQ(board[cell_at(2, 2)], CELL_WALL);
  EXPECT_EQ(goal_map[cell_at(2, 2)], 0);
  EXPECT_EQ(movable_box_count, 0);
  EXPECT_EQ(level_solved, 1);
}

// The lower box is out of the player's reach until the upper one has been pushed on,
// and the left goal can be filled only after the right one: both stages repeat.
TEST(ReadLevel, BoxesAndGoalsFreedInTurn) {
  EXPECT_EQ(load_level(join({"#######", "#@$   #", "#### ##", "#..$  #", "#######"})),
            STATUS_OK);
  EXPECT_EQ(movable_box_count, 2);
  EXPECT_EQ(board[cell_at(3, 3)], CELL_BOX);
  EXPECT_EQ(goal_map[cell_at(3, 1)], 1);
}

TEST(ReadLevel, SixtyFiveBoxesWithOneFrozenOnGoal) {
  ASSERT_EQ(load_level(big_room('*', false)), STATUS_OK);
  EXPECT_EQ(box_count_read, 65);
  EXPECT_EQ(movable_box_count, 64);
  EXPECT_EQ(board[cell_at(1, 1)], CELL_WALL);
}

TEST(ReadLevel, SolvedLevelFlag) {
  ASSERT_EQ(load_level(join({"#######", "#@ *  #", "#######"})), STATUS_OK);
  EXPECT_EQ(level_solved, 1);
  EXPECT_EQ(movable_box_count, 1);
  ASSERT_EQ(load_level(join({"#######", "#@ * .#", "# $ . #", "#  $  #", "#######"})),
            STATUS_OK);
  EXPECT_EQ(level_solved, 0);
}

// Oversized and hostile texts only yield a status; nothing is read past the grid.
TEST(ReadLevel, HostileTextsOnlyYieldAStatus) {
  std::string many_rows = kPlain;
  while (many_rows.size() + 4 <= LEVEL_TEXT_BYTES) many_rows += "###\n";
  std::string wide = kPlain + std::string(LEVEL_TEXT_BYTES - kPlain.size(), '#');
  std::string wide_first = std::string(11000, '#') + "\n" + kPlain;
  std::string indented;
  for (const char* row : {"######", "#@ $.#", "# *  #", "######"})
    indented += std::string(70, ' ') + row + "\n";
  const std::vector<StatusCase> cases = {
      {"one line of 12,000 walls", std::string(LEVEL_TEXT_BYTES, '#'), STATUS_BAD_LEVEL},
      {"thousands of rows", many_rows, STATUS_TOO_BIG},
      {"last row runs to the end of the text", wide, STATUS_TOO_BIG},
      {"11,000 column first row", wide_first, STATUS_TOO_BIG},
      {"NUL inside the board ends it", kPlain.substr(0, 14) + std::string(1, '\0') + kPlain,
       STATUS_BAD_LEVEL},
      // The cut is capped at 50, so 20 columns of floor remain on the left; they are
      // sealed off and become outside.
      {"indented by 70", indented, STATUS_OK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load_level(c.text), c.status) << c.name;
    EXPECT_LE(cell_count, MAX_CELLS) << c.name;
  }
  EXPECT_EQ(board_width, 26);

  // Arbitrary bytes: whatever status, the text is left as it was.
  uint32_t seed = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string text(1 + round * 50, ' ');
    for (auto& ch : text) {
      seed = seed * 1103515245u + 12345u;
      const char pool[] = "#\n\r\v @$.*+-_#\x80\xff";
      ch = (round % 2) ? pool[(seed >> 16) % (sizeof pool - 1)] : char(seed >> 16);
    }
    const int32_t status = load_level(text);
    EXPECT_TRUE(status == 0 || status == 1 || (status >= 4 && status <= 7)) << round;
    EXPECT_EQ(0, std::memcmp(level_text, text.data(), text.size())) << round;
    EXPECT_LE(cell_count, MAX_CELLS);
  }
}

}  // namespace
