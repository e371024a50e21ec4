// Why a level is turned down, named by the line and column of the file where a person finds
// the cause, and how a collection is numbered when a stray line breaks one of its boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/status_codes.h"
#include "board/board_model.h"
#include "run/files/collection_levels.h"
#include "run/files/level_faults.h"
#include "run/files/level_input.h"
#include "support/program_run.h"
#include "support/test_levels.h"

namespace {

// What the run says of the level it reads: "" when the reader takes it.
std::string said_of_read_level(bool text_cut) {
  // The reader takes no text here: read_level_file or put_level_text must have put the level in
  // place before this call.
  const int32_t status = read_level();
  return status == STATUS_OK ? "" : level_fault(status, text_cut);
}

// Two more than the 50 columns a board may have. Indented by 2, the first column too many is the
// board's 51 and the file's 53, which is why the message gives both.
const std::string WALL52(52, '#');

TEST_F(ProgramRun, ALevelFileRejectedNamesTheLineAndColumnOfItsCause) {
  const std::string head = "the level is rejected: ";
  // Used where the file has text but no line that can be a board row. A file of no bytes, or of a
  // byte-order mark alone, has its own shorter message after head.
  const std::string no_board = head + "no board lines (lines of # @ + $ * . - _ and spaces): ";
  const struct {
    const char* name;
    std::string text;
    std::string said;
  } cases[] = {
      {"a stray character in a row", "#####\n#@$.#x\n#####\n",
       head + "line 2, column 6 holds 'x', which is no board character, so line 2 ends the board after line 1,"
              " and the board lines after it are not read; a board of 1 row and 5 columns, at least 3 of each,"
              " no player (@ or +), no box, no goal"},
      {"the same, lines ended by CR alone", "#####\r#@$.#x\r#####\r",
       head + "line 2, column 6 holds 'x', which is no board character, so line 2 ends the board after line 1,"
              " and the board lines after it are not read; a board of 1 row and 5 columns, at least 3 of each,"
              " no player (@ or +), no box, no goal"},
      {"a tab in a row, under a title", "; Tabbed\n#####\n#@$.#\n#\t  #\n#####\n",
       head + "line 4, column 2 holds a tab, which is no board character, so line 4 ends the board after line 3,"
              " and the board lines after it are not read; a board of 2 rows and 5 columns, at least 3 of each"},
      {"a blank line in a board, CR LF line ends", "#####\r\n#@$.#\r\n\r\n#   #\r\n#####\r\n",
       head + "line 3 is blank, so line 3 ends the board after line 2, and the board lines after it are not"
              " read; a board of 2 rows and 5 columns, at least 3 of each"},
      {"a line of no wall in a board", "#####\n#@$.#\n  $ \n#####\n",
       head + "line 3 holds no wall (#), so line 3 ends the board after line 2, and the board lines after it"
              " are not read; a board of 2 rows and 5 columns, at least 3 of each"},
      {"a control character in a row", "#####\n#@$\f.#\n#   #\n#####\n",
       head + "line 2, column 4 holds a control character (0x0C), which is no board character, so line 2 ends"
              " the board after line 1, and the board lines after it are not read; a board of 1 row and 5"
              " columns, at least 3 of each, no player (@ or +), no box, no goal"},
      {"a spoiled last row", "#####\n#@$.#\n#####x\n\nA note\n",
       head + "line 3, column 6 holds 'x', which is no board character, so line 3 ends the board after line 2;"
              " a board of 2 rows and 5 columns, at least 3 of each"},
      {"a spoiled first row, indented", "; Top\n  ###x#\n  #@$.#\n  #####\n",
       head + "line 2, column 6 holds 'x', which is no board character, so the board starts after it; a board"
              " of 2 rows and 5 columns, at least 3 of each"},
      // Places on the board read are places in the file, its indentation counted.
      {"open walls, indented", "   #####\n   #@$. \n   #####\n",
       head + "the walls leave the player's area open at line 2, column 8"},
      {"a second player", "; Two\n#####\n#@$.#\n# @ #\n#####\n",
       head + "2 players (@ or +), the second at line 4, column 3"},
      {"too wide, indented", "  " + WALL52 + "\n  #@$." + std::string(47, ' ') + "#\n  " + WALL52 + "\n",
       head + "line 1, column 53 holds '#', in the board's column 51, past the 50 columns a board may have (the"
              " board is 52 wide)"},
      {"too many rows", "; Tall\n#####\n#@$.#\n" + [] {
         std::string rows;
         for (int r = 0; r < 49; ++r) rows += "#   #\n";
         return rows;
       }() + "#####\n",
       head + "a board of 52 rows, at most 50 (its row 51 is line 52)"},
      // No board line at all.
      {"an empty file", "", head + "the file is empty"},
      {"a byte-order mark alone", "\xEF\xBB\xBF", head + "the file is empty"},
      {"blank lines alone", "\n \t\n\n", no_board + "the file holds blank lines alone"},
      {"prose", "no level here\n", no_board + "no line holds a wall (#)"},
      {"the issue's row alone", "#@$.#x\n", no_board + "line 1, column 6 holds 'x', which is no board character"},
      {"a NUL before the board", std::string("; a\0#####\n", 10),
       no_board + "no line holds a wall (#); the text ends at a NUL byte at line 1, column 4"},
      // What the reader takes says nothing.
      {"a level", MICROBAN_1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("level.txt", c.text);
    // Set by read_level_file and passed on as text_cut, so that the message is worked out from the
    // same reading as the board.
    bool more = false;
    // A file that cannot be read ends the whole test, since the cases would otherwise be judged on
    // text that was never loaded.
    ASSERT_EQ(read_level_file(path("level.txt"), more), 0);
    EXPECT_EQ(said_of_read_level(more), c.said);
  }
}

// A collection's levels: each with its title, the line of its first row, and what the run
// says of it ("" for a level the reader takes).
struct level_seen {
  // A level without a title of its own goes by its number in the collection: the two untitled
  // boards are "1" and "2".
  std::string title;
  size_t line;
  std::string said;
  // Compares title, line and message, which lets EXPECT_EQ take whole vectors of levels.
  bool operator==(const level_seen&) const = default;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// level_seen. Without it a failed comparison would print the bytes of the struct instead of the
// title, line and message.
void PrintTo(const level_seen& level, std::ostream* out) {
  *out << "{" << level.title << ", line " << level.line << ", \"" << level.said << "\"}";
}

// Takes a collection the way the run does, split first and then read level by level, so a board
// wrongly parted in two shows as one more element.
std::vector<level_seen> levels_seen(const std::string& text) {
  std::vector<level_seen> seen;
  for (const collection_level& level : split_collection(text)) {
    // Must come before said_of_read_level, which reads whatever level text was put in place last.
    put_level_text(level);
    // front() needs at least one place, so a level without any row may not come out of
    // split_collection. The text was not cut short by a file read, hence false.
    seen.push_back({level.title, level.places.front().line, said_of_read_level(false)});
  }
  return seen;
}

const std::string ONE = "#####\n#@$.#\n#####\n";
const std::string TWO = "######\n#@$ .#\n######\n";
const std::string rejected = "the level is rejected: ";

TEST(CollectionLevels, AStrayLineInABoardCostsNoLevelItsNumber) {
  const struct {
    const char* name;
    std::string text;
    std::vector<level_seen> levels;
  } cases[] = {
      {"a tab in a row", "; A\n" + ONE + "\n; B\n#####\n#@$.#\n#\t  #\n#####\n\n; C\n" + TWO,
       {{"A", 2, ""},
        {"B", 7,
         rejected + "line 9, column 2 holds a tab, which is no board character, so line 9 breaks the board of"
                    " lines 7 to 10 in two"},
        {"C", 13, ""}}},
      {"a stray character in a row, no blank lines between levels", "; A\n" + ONE + "; B\n#####\n#@$.#x\n#####\n; C\n" + TWO,
       {{"A", 2, ""},
        {"B", 6,
         rejected + "line 7, column 6 holds 'x', which is no board character, so line 7 breaks the board of"
                    " lines 6 to 8 in two"},
        {"C", 10, ""}}},
      {"a blank line, titles before", "; A\n" + ONE + "\n; B\n#####\n#@$.#\n\n#   #\n#####\n\n; C\n" + TWO,
       {{"A", 2, ""},
        {"B", 7, rejected + "line 9 is blank, so line 9 breaks the board of lines 7 to 11 in two"},
        {"C", 14, ""}}},
      {"a blank line, titles after", ONE + "Title: A\n\n#####\n#@$.#\n\n#   #\n#####\nTitle: B\n\n" + TWO + "Title: C\n",
       {{"A", 1, ""},
        {"B", 6, rejected + "line 8 is blank, so line 8 breaks the board of lines 6 to 10 in two"},
        {"C", 13, ""}}},
      {"two stray lines", "; A\n#####\n#@$.#\n\t\n# . #\n#x  #\n#####\n\n; B\n" + ONE,
       {{"A", 2, rejected + "line 4 is blank, so line 4 breaks the board of lines 2 to 7 in 3 parts"},
        {"B", 10, ""}}},
      {"a spoiled first row is no title", "; A\n#####x\n#   #\n#@$.#\n#####\n\n; B\n" + ONE,
       {{"A", 3,
         rejected + "line 2, column 6 holds 'x', which is no board character, so the board starts after it; the"
                    " walls leave the player's area open at line 3, column 2"},
        {"B", 8, ""}}},
      {"a spoiled first row under a Title: line", "Title: A\n\t#####\n#@$.#\n#####\n\nTitle: B\n" + ONE,
       {{"A", 3,
         rejected + "line 2, column 1 holds a tab, which is no board character, so the board starts after it; a"
                    " board of 2 rows and 5 columns, at least 3 of each"},
        {"B", 7, ""}}},
      // Without titles a blank line parts two levels, as it always did.
      {"untitled boards parted by a blank line", ONE + "\n" + TWO,
       {{"1", 1, ""}, {"2", 5, ""}}},
      // A comment between two boards is the next one's title.
      {"a comment between boards", "; A\n" + ONE + "; B\n" + ONE,
       {{"A", 2, ""}, {"B", 6, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing the lists whole also catches a level too many or too few.
    EXPECT_EQ(levels_seen(c.text), c.levels);
  }
}

// A broken board's level is rejected whole even where the part before the break is a level
// of its own; read alone, a level file keeps its rule and solves that part.
TEST_F(ProgramRun, ABrokenBoardIsOneLevelOfTheCollectionAndItsNumberIsKept) {
  // The first three lines are a complete level, so the text can be solved up to the tab. That is
  // what makes the two readings differ: in a collection it is rejected, alone it is solved.
  const std::string broken = ONE + "#\t  #\n#####\n";
  write_file("levels.txt", "; A\n" + TWO + "\n; B\n" + broken + "\n; C\n" + ONE);
  const run_result all = run({"-in", "levels.txt", "-out", "sols.sok", "-level", "all", "-v"});
  expect_clean_exit(all);
  EXPECT_NE(all.err.find("level 2 of 3 (B): the level is rejected: line 10, column 2 holds a tab, which is no"
                         " board character, so line 10 breaks the board of lines 7 to 11 in two"),
            std::string::npos)
      << all.err;
  // Counting the broken board as two would make this level 4 of 4.
  EXPECT_NE(all.err.find("level 3 of 3 (C): solved"), std::string::npos) << all.err;
  // The rejected level is written out with its rows as they were read, the tab and the rows after
  // it included, and the reason in place of a solution.
  EXPECT_NE(read_file("sols.sok").find("\nB\n" + broken + "\nNot solved: the level is rejected: line 10"),
            std::string::npos)
      << read_file("sols.sok");

  // The number picks the same level here as in the run over all of them: 3 is C, not the rest of
  // B.
  const run_result third = run({"-in", "levels.txt", "-out", "sol.txt", "-level", "3", "-status"});
  EXPECT_EQ(third.exit_code, 0) << third.err;
  expect_solution("sol.txt", ONE);

  write_file("level.txt", broken);
  const run_result alone = run({"-in", "level.txt", "-out", "sol.txt", "-status"});
  EXPECT_EQ(alone.exit_code, 0) << alone.err;
  expect_solution("sol.txt", ONE);
}

}  // namespace
