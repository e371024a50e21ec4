/*
 * Checks the moves that walk_player_to and write_box_move append to solution_text, mostly against
 * exact strings in which lower-case letters are steps and upper-case letters are pushes. The
 * writer keeps its state in globals: the text, writer_board and writer_player. A test therefore
 * calls setup_grid, then reset_writer, then the writer, and successive writes continue from where
 * the last one ended. Later tests cover refused moves, the letter limit, and full solutions handed
 * to two replay checkers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/box_path_writer.h"
#include "base/move_string.h"
#include "board/board_model.h"
#include "run/portfolio/replay_check.h"
#include "support/test_support.h"

namespace {

std::string level_text_of(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& r : rows) text += r + "\n";
  return text;
}

// Takes a copy, so a snapshot made before a call still holds the old cells after the call has
// changed writer_board.
std::vector<int32_t> writer_cells() {
  return std::vector<int32_t>(writer_board, writer_board + cell_count);
}

int pushes_in(const std::string& moves) {
  // The cast matters because std::isupper is undefined for a negative char value.
  return int(std::count_if(moves.begin(), moves.end(),
                           [](char c) { return std::isupper(static_cast<unsigned char>(c)); }));
}

// Replaces the text only; writer_board and writer_player stay as they were. There is no length
// check, so the caller must leave room for the terminator.
void set_moves(const std::string& moves) {
  std::memcpy(solution_text, moves.data(), moves.size());
  solution_text[moves.size()] = '\0';
}

}  // namespace

TEST(WalkPlayerTo, ShortestWalkKeepsStraightThenTurnsClockwise) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int src_row, src_col, dest_row, dest_col;
    const char* expected;
  };
  const std::vector<std::string> room = {"#######", "#     #", "#     #", "#     #", "#######"};
  // A pillar splits the corridor into two equally short ways around it.
  const std::vector<std::string> pillar = {
      "#########",
      "###   ###",
      "#   #   #",
      "###   ###",
      "#########",
  };
  // The strings pin the tie-break order up, right, down, left. In the pillar case going right,
  // "rr" reaches (2,3) beside the pillar, "d" drops to row 3, "rr" passes beneath, "u" returns to
  // row 2 and "rr" ends at (2,7).
  const std::vector<Case> cases = {
      {"right before down, then straight on", room, 1, 1, 3, 3, "rrdd"},
      {"down before left from the first heading", room, 1, 5, 3, 3, "ddll"},
      {"up is tried first", room, 3, 1, 1, 3, "uurr"},
      {"pillar ahead going right: clockwise is down", pillar, 2, 1, 2, 7, "rrdrrurr"},
      {"pillar ahead going left: clockwise is up", pillar, 2, 7, 2, 1, "llulldll"},
      {"already there", room, 2, 2, 2, 2, ""},
  };
  for (const auto& c : cases) {
    setup_grid(c.rows);
    reset_writer();
    // The destination comes first and the source second, the reverse of the order in the case
    // table.
    walk_player_to(cell_at(c.dest_row, c.dest_col), cell_at(c.src_row, c.src_col));
    EXPECT_STREQ(solution_text, c.expected) << c.name;
  }
}

TEST(WalkPlayerTo, UnreachableDestinationWritesNothing) {
  setup_grid({"#######", "#@ $  #", "#######"});
  reset_writer();
  walk_player_to(cell_at(1, 5), player_start);
  EXPECT_STREQ(solution_text, "");
}

TEST(WriteBoxMove, PlayerAlreadyBehindTheBoxGivesOnePush) {
  setup_grid({"######", "#@$  #", "######"});
  reset_writer();
  const int32_t f = cell_at(1, 2), t = cell_at(1, 3);
  // Arguments are the box's destination, a cell the player must be able to reach afterwards, and
  // the box's present cell.
  ASSERT_EQ(write_box_move(t, player_start, f), 1);
  EXPECT_STREQ(solution_text, "R");
  EXPECT_EQ(writer_board[f], CELL_FLOOR);
  EXPECT_EQ(writer_board[t], CELL_BOX);
  // After a push the player stands on the cell the box has just left.
  EXPECT_EQ(writer_player, f);
}

TEST(WriteBoxMove, FewerPushesWinOverFewerSteps) {
  // Two pushes right need a 16-step walk round to the left of the box; down, right, right,
  // up costs only 12 steps but four pushes.
  setup_grid({
      "#########",
      "#@      #",
      "### ### #",
      "### ### #",
      "## $  # #",
      "##      #",
      "##      #",
      "#########",
  });
  reset_writer();
  ASSERT_EQ(write_box_move(cell_at(4, 5), player_start, cell_at(4, 3)), 1);
  // Six steps right, four down, five left and one up make the 16-step walk to (4,2), left of the
  // box; the two pushes then take it from column 3 to column 5.
  EXPECT_STREQ(solution_text, "rrrrrrddddllllluRR");
}

TEST(WriteBoxMove, SamePushesFewerStepsWinsThenFirstFound) {
  // The box goes to the diagonal cell in two pushes: right then down, or down then right.
  const struct {
    const char* name;
    std::vector<std::string> rows;
    const char* expected;
  } cases[] = {
      // Right-then-down is recorded first (7 steps) but down-then-right costs 5.
      {"fewer steps replaces the first found",
       {"#######", "#  @  #", "# $   #", "#     #", "#     #", "#     #", "#######"},
       "lDldR"},
      // Both cost 5 steps: the first recorded, right then down, is kept.
      {"equal steps keep the first found",
       {"#######", "#@    #", "# $   #", "#     #", "#     #", "#     #", "#######"},
       "dRurD"},
  };
  for (const auto& c : cases) {
    setup_grid(c.rows);
    reset_writer();
    // For the first case, right then down would be "lldRurD", 7 letters, against the 5 of "lDldR".
    ASSERT_EQ(write_box_move(cell_at(3, 3), player_start, cell_at(2, 2)), 1) << c.name;
    EXPECT_STREQ(solution_text, c.expected) << c.name;
  }
}

TEST(WriteBoxMove, PlayerMustEndOnTheRequiredSideOfTheBox) {
  // The box ends in a doorway between two rooms; the side the player must end on decides
  // whether it is pushed in from the left or carried through and pushed back from the right.
  const std::vector<std::string> rows = {
      "#########",
      "#   #   #",
      "#@$     #",
      "#   #   #",
      "#########",
  };
  setup_grid(rows);
  reset_writer();
  ASSERT_EQ(write_box_move(cell_at(2, 4), cell_at(1, 1), cell_at(2, 2)), 1);
  EXPECT_STREQ(solution_text, "RR");
  // The required cell was (1,1), yet the player stops at (2,3): it names the side to end on, not
  // the exact cell to stand on.
  EXPECT_EQ(writer_player, cell_at(2, 3));

  setup_grid(rows);
  reset_writer();
  ASSERT_EQ(write_box_move(cell_at(2, 4), cell_at(1, 7), cell_at(2, 2)), 1);
  const std::string written = solution_text;
  // Three pushes would leave the player in the doorway with walls above and below and the box
  // ahead. The fourth brings him to (2,5), where he can step up, walk round to (2,7) and push the
  // box back twice from column 6 to column 4.
  EXPECT_EQ(written, "RRRRurrdLL");
  EXPECT_EQ(writer_player, cell_at(2, 5));
}

TEST(WriteBoxMove, ImpossibleMoveAppendsNothingAndKeepsTheBoard) {
  struct Case {
    const char* name;
    int to_row, to_col, z_row, z_col;
  };
  // The box can only travel right, and the player always ends up on its left.
  const std::vector<std::string> rows = {"########", "#  $   #", "########"};
  const std::vector<Case> cases = {
      {"player must end beyond the box", 1, 5, 1, 6},
      {"box cannot be pushed back towards the player", 1, 2, 1, 1},
      {"destination is a wall", 2, 3, 1, 1},
  };
  for (const auto& c : cases) {
    setup_grid(rows);
    reset_writer();
    // The drawing has no player, so his cell is set by hand.
    writer_player = cell_at(1, 1);
    // A first successful move leaves text and a changed board behind, so the refused call below
    // has something it could spoil.
    ASSERT_EQ(write_box_move(cell_at(1, 4), cell_at(1, 1), cell_at(1, 3)), 1);
    const std::string before_text = solution_text;
    const auto before_board = writer_cells();
    const int32_t before_player = writer_player;
    EXPECT_EQ(write_box_move(cell_at(c.to_row, c.to_col), cell_at(c.z_row, c.z_col),
                             cell_at(1, 4)), 0)
        << c.name;
    EXPECT_EQ(std::string(solution_text), before_text) << c.name;
    EXPECT_EQ(writer_cells(), before_board) << c.name;
    EXPECT_EQ(writer_player, before_player) << c.name;
  }
}

TEST(WriteBoxMove, LettersBeyondTheLimitAreDropped) {
  setup_grid({"#######", "#@ $  #", "#######"});
  reset_writer();
  // One letter of room is left, while the move needs two: a step right and a push.
  set_moves(std::string(MAX_SOLUTION_LETTERS - 1, 'u'));
  ASSERT_EQ(write_box_move(cell_at(1, 4), player_start, cell_at(1, 3)), 1);
  EXPECT_EQ(std::strlen(solution_text), size_t(MAX_SOLUTION_LETTERS));
  EXPECT_EQ(solution_text[MAX_SOLUTION_LETTERS - 1], 'r');  // the push did not fit
  // The move still returns 1 and the box is still moved on the board, so a full text doesn't show
  // in the return value; only the letters are lost.
  EXPECT_EQ(writer_board[cell_at(1, 4)], CELL_BOX);

  // Once emptied by the caller, appending starts again from the front.
  solution_text[0] = '\0';
  // Puts the player directly left of the box at (1,4), so the next move needs no walking letters.
  writer_player = cell_at(1, 3);
  ASSERT_EQ(write_box_move(cell_at(1, 5), cell_at(1, 1), cell_at(1, 4)), 1);
  EXPECT_STREQ(solution_text, "R");
}

TEST(WriteBoxMove, WrittenSequenceReplaysAndCorruptionIsCaught) {
  const std::vector<std::string> rows = {
      "#########",
      "#       #",
      "#  $ $  #",
      "#   $   #",
      "# ...  @#",
      "#########",
  };
  const std::string level = level_text_of(rows);
  setup_grid(rows);
  reset_writer();
  struct Move { int from_row, from_col, to_row, to_col; };
  const std::vector<Move> moves = {{3, 4, 4, 2}, {2, 3, 4, 3}, {2, 5, 4, 4}};
  // No reset between moves: each one starts from the board and player the previous one left, and
  // the text grows into one full solution.
  for (const auto& m : moves) {
    ASSERT_EQ(write_box_move(cell_at(m.to_row, m.to_col), player_start,
                             cell_at(m.from_row, m.from_col)), 1)
        << m.from_row << "," << m.from_col;
  }
  const std::string written = solution_text;
  EXPECT_EQ(replay_check(), 1) << written;
  EXPECT_TRUE(independent_replay(level, written)) << written;

  // The text ends with a push, so cutting one letter leaves the last box short of its goal.
  std::vector<std::string> corrupted = {written.substr(0, written.size() - 1)};
  std::string lowered = written;
  auto push = lowered.find_first_of("URDL");
  // Turns the first push into a plain step, which a replay must refuse because a box stands in the
  // way.
  lowered[push] = char(std::tolower(static_cast<unsigned char>(lowered[push])));
  corrupted.push_back(lowered);
  for (const auto& bad : corrupted) {
    // replay_check takes no arguments and reads solution_text, so the bad text has to be put there
    // first; independent_replay gets it as a parameter.
    set_moves(bad);
    EXPECT_EQ(replay_check(), 0) << bad;
    EXPECT_FALSE(independent_replay(level, bad)) << bad;
  }
}

TEST(WriteBoxMove, LongPathAcrossTheLargestRoom) {
  // 50 x 50 with an open 48 x 48 floor: the box crosses diagonally in the fewest pushes.
  std::vector<std::string> rows(50, std::string(50, ' '));
  for (int i = 0; i < 50; ++i) {
    rows[0][i] = rows[49][i] = rows[i][0] = rows[i][49] = '#';
  }
  rows[1][1] = '@';
  rows[2][2] = '$';
  rows[47][47] = '.';
  setup_grid(rows);
  reset_writer();
  ASSERT_EQ(write_box_move(cell_at(47, 47), player_start, cell_at(2, 2)), 1);
  const std::string written = solution_text;
  // From (2,2) to (47,47) is 45 rows and 45 columns, and a push moves the box one cell, so 90 is
  // the minimum. The exact string isn't pinned; the replays below check that it is valid.
  EXPECT_EQ(pushes_in(written), 90);
  EXPECT_EQ(replay_check(), 1);
  EXPECT_TRUE(independent_replay(level_text_of(rows), written));
}
