// Runs that lose nothing a person has in a solution file: a single level put into its
// collection's solutions file, a collection run that finds its levels by their boards, the
// better of two solutions kept, the best of an optimiser stopped by a signal written, one
// run at a time on a file, a file that cannot be read left alone. Each case gives the files
// before, the command, what it says, its exit code with -status (without, 0), and what the
// file holds after; and every solution the file held that replays is still there after it,
// or a better one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/program_run.h"
#include "support/solutions_entries.h"
#include "support/test_levels.h"
#include "support/test_support.h"

namespace {

// The player stands left of the box and the goal is right of it, so "R" alone solves it. "udR"
// solves it too, in 3 moves and the same 1 push, which gives the cases a solution that is valid
// but can be beaten.
const std::string ONE_PUSH = "#####\n#   #\n#@$.#\n#   #\n#####\n";
// The same level with one more wall: another board.
const std::string ONE_PUSH_WALLED = "#####\n# # #\n#@$.#\n#   #\n#####\n";
// Each box needs two pushes to the right, so 4 pushes is the least. "rRRlldRR" does it in 8 moves,
// so a held solution of 14 moves and 4 pushes loses on moves alone.
const std::string TWO_BOXES = "#######\n#@ $ .#\n#  $ .#\n#######\n";
// MB1_MOVES solves this board in 33 moves and 8 pushes. Cases that do not search the level expect
// exactly this string back, so a changed character shows.
const std::string MB1 = MICROBAN_1;
const std::string MB1_MOVES = "dlUrrrdLullddrUluRuulDrddrruLdlUU";
// A level of another collection, with a solution.
const std::string OTHER = MICROBAN_2;
// The board goes with these moves as an entry that LEVELS does not hold, which makes a file look
// like another collection's or leaves a level the collection has dropped.
const std::string OTHER_MOVES = "rddLruulDuullddR";
// A solution of TWO_BOXES that walks to and fro: the same pushes, more moves than any run's.
const std::string TWO_BOXES_PADDED = "rlrlrlrRRlldRR";

// Gives the whole file with its first line, the form a level file has on the command line. A file
// that cannot be opened gives an empty string here, and the cases built on it fail later.
std::string jr1_1() {
  std::ifstream in(std::string(PUSHSOLVE_SOURCE_DIR) + "/examples/sokoban_jr1_1.xsb");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Its board alone, as a solutions file holds it.
std::string jr1_1_board() {
  // Cuts after the first newline. Were there none, npos + 1 would wrap to 0 and the whole text
  // would come back.
  const std::string text = jr1_1();
  return text.substr(text.find('\n') + 1);
}
// A solution of it the optimiser found, far better than the search's first (97 moves, 32
// pushes): a run without -optimize finds a worse one.
const std::string JR1_1_GOOD = "LrRuLLLDrdLulUUddDDurrRRRUluRdrUUddDD";

// One level for both builders below: collection() writes the title and board and ignores the
// moves, while sok() writes all three.
struct level {
  std::string title;
  std::string board;
  std::string moves;  // "-" when not solved
};

// An upper-case letter is a push and a lower-case one a walk, so "udR" counts 1. The "-" of an
// unsolved level counts 0.
int64_t pushes_in(const std::string& moves) {
  return std::count_if(moves.begin(), moves.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Each level becomes a "; title" line, its rows and a blank line, which parts it from the next.
// The boards bring their own last newline.
std::string collection(const std::vector<level>& levels) {
  std::string text;
  for (const level& l : levels) text += "; " + l.title + "\n" + l.board + "\n";
  return text;
}

// A solutions file as the program writes it; `blanks` after every board row, as another
// program or an editor may leave them.
std::string sok(const std::vector<level>& levels, const std::string& blanks = "") {
  // The header is the same whatever the levels are, with a count of 0 even when entries are
  // solved. Its first words matter: expect_nothing_lost() tells a solutions file from a line of
  // moves by them.
  std::string text = ":: Solutions by pushsolve -level all\n:: Levels of 'levels.txt', solved by hand\nSolved: 0\n";
  for (const level& l : levels) {
    text += "\n" + l.title + "\n";
    // Copies the board row by row so that the blanks can go before each newline. The board must
    // end in a newline: without one, end would be npos, at would wrap to 0 and the loop would
    // start over without end.
    for (size_t at = 0; at < l.board.size();) {
      const size_t end = l.board.find('\n', at);
      text += l.board.substr(at, end - at) + blanks + "\n";
      at = end + 1;
    }
    // The numbers are moves, then pushes: "udR" gives "Solution (3/1)". The newline in front
    // leaves the blank line that read_sok() takes as the end of the board.
    text += l.moves == "-" ? "\nNot solved: not yet\n"
                           : "\nSolution (" + std::to_string(l.moves.size()) + "/" +
                                 std::to_string(pushes_in(l.moves)) + ")\n" + l.moves + "\n";
  }
  // An entry therefore reads as a blank line, title, rows, blank line, then the result.
  return text;
}

// The collection most cases run on. Its order matters, since -level picks by position and the
// entries after a run are compared in order. The moves here are not written by collection().
const std::vector<level> LEVELS = {
    {"One push", ONE_PUSH, "R"}, {"Two boxes", TWO_BOXES, "-"}, {"Microban 1", MB1, "-"}};
// The same three levels, all solved. Only the second is deliberately poor, so a case that searches
// it again must improve it, and one that only keeps it must give back the padded string.
const std::vector<level> HELD = {
    {"One push", ONE_PUSH, "R"}, {"Two boxes", TWO_BOXES, TWO_BOXES_PADDED}, {"Microban 1", MB1, MB1_MOVES}};

// What an entry of the file holds after the run: these moves, any that solve its board
// ("*"), or none ("-").
struct want {
  // An empty title in the only element of kept_case::after makes check() read the file as a single
  // line of moves instead of entries.
  std::string title;  // "" for a file of one line of moves
  // Compared with the entry's board after trailing blanks are taken off its rows, so it is written
  // here without them. For a file of one line it is only the level the moves are replayed on.
  std::string board;
  // With "*" the moves are not fixed, but they must still replay on the board; with given moves
  // both are checked.
  std::string moves;
};

// One row of a table of cases. The defaults let a row name just the fields it needs, and
// designated initialisers must follow the order of the fields, so a new field has to go where the
// rows can name it in turn.
struct kept_case {
  const char* what = "";
  // Names are relative to the scratch folder, as they are in the command. The folder is emptied
  // first, so a file not listed here does not exist when the run starts.
  std::map<std::string, std::string> before = {};  // the files of the scratch folder
  std::vector<std::string> command = {};
  // Written without "pushsolve: " when `only` is set, because check() adds that and the newline
  // itself. Without `only` each string is searched for as it stands.
  std::vector<std::string> said = {};  // each found in standard error
  // With `said` left empty, this demands that the run prints nothing to standard error.
  bool only = false;                   // standard error is the first of them alone, as a line
  // A stopped run gives 128 plus the signal's number: 130 for SIGINT (2), 143 for SIGTERM (15).
  int status = 0;                      // the exit code with -status
  std::string file = "";               // the file looked at after
  // Entries are compared by position, so the order here is the order the file must have. Left
  // empty, the file must keep its bytes, and a file that was not there must still not be there.
  std::vector<want> after = {};        // what it holds; none: as it was before
  // Turns off expect_nothing_lost(), which would otherwise fail a run that was told to throw the
  // old entries away.
  bool gives_up = false;               // -force gives a file of another collection away
  // With 0 no signal is expected. Otherwise check() also expects the run without -status to die of
  // this very signal.
  int signal_number = 0;               // sent this long after the start
  int signal_after_ms = 0;
  // The file must be among `before`, since check() opens it for the lock without creating it.
  bool locked = false;  // another run (this test) holds the file's lock
};

// An entry as read back from the file, with the rows' trailing blanks still in the board; callers
// strip them before comparing.
struct read_entry {
  std::string title;
  std::string board;
  std::string moves;
};

// Splits each entry at its first newline and its first blank line. The callers rely on moves of
// "-" for an entry without a solution.
std::vector<read_entry> read_sok(const std::string& text) {
  std::vector<read_entry> out;
  for (const std::string& entry : entries_of(text)) {
    const size_t title_end = entry.find('\n');
    const size_t board_end = entry.find("\n\n", title_end);
    // The length reaches one past board_end, so the newline that ends the last row stays, as in
    // the boards above.
    std::string board = entry.substr(title_end + 1, board_end - title_end);
    out.push_back({entry.substr(0, title_end), board, moves_of(entry)});
  }
  return out;
}

// Brings a board to the form of the constants above, so boards can be compared as strings: "#@$.#
// " becomes "#@$.#". Only spaces at the ends of rows go; those inside are floor.
std::string without_row_blanks(const std::string& board) {
  std::string out;
  for (size_t at = 0; at < board.size();) {
    const size_t end = board.find('\n', at);
    std::string row = board.substr(at, end - at);
    // For a row of nothing but spaces the search gives npos, and npos + 1 is 0, so the whole row
    // is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out += row + "\n";
    // A last row without a newline ends the loop here, and the line above has already given it
    // one.
    at = end == std::string::npos ? board.size() : end + 1;
  }
  return out;
}

// Compares by the run's first measure and uses the other to break a tie. By pushes, "R" (1, 1)
// against "udR" (1, 3) ties on the first and wins on the second. Equal solutions pass, so a run
// may keep what it had.
bool no_worse(const std::string& after, const std::string& before, bool by_moves) {
  const int64_t a[2] = {pushes_in(after), static_cast<int64_t>(after.size())};
  const int64_t b[2] = {pushes_in(before), static_cast<int64_t>(before.size())};
  // Index 0 is pushes and 1 is moves, so 1 - k is the other measure.
  const int k = by_moves ? 1 : 0;
  return a[k] < b[k] || (a[k] == b[k] && a[1 - k] <= b[1 - k]);
}

// check() plays one row of a table against the program and compares the file with what the row
// expects; expect_nothing_lost() then compares the file with what it held before, so a row that
// expects too little still cannot hide a lost solution.
class KeptSolutions : public ProgramRun {
 protected:
  // Runs the case without -status and with it, each from the same files.
  void check(const kept_case& c, const std::function<void()>& in_child = {}) {
    // The loop covers both ways a run can report: -status changes the exit code, while the
    // messages and the file must be the same.
    for (const bool status : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (status ? ", with -status" : ", without -status"));
      // Empties the folder, since the pass before has already changed the files, and its result
      // would be kept instead of searched for.
      for (const std::string& name : listing()) unlink((dir_ + name).c_str());
      for (const auto& [name, text] : c.before) write_file(name, text);
      int held_lock = -1;
      // A flock belongs to the open file, not to its name or the user, so this descriptor shuts
      // out the program's own opening of the file. LOCK_NB makes a lock that is already taken fail
      // the case instead of hanging it.
      if (c.locked) {
        held_lock = open(path(c.file).c_str(), O_RDONLY);
        ASSERT_EQ(flock(held_lock, LOCK_EX | LOCK_NB), 0);
      }
      std::vector<std::string> args = c.command;
      if (status) args.push_back("-status");
      const run_result r = run_command(PUSHSOLVE_BINARY, args, 60, in_child, c.signal_number, c.signal_after_ms);
      // The lock has to last until the run has ended, so it is let go only here.
      if (held_lock >= 0) close(held_lock);
      // Without -status a stopped run must end by the signal itself, so that whoever started it
      // sees it as killed; with -status it exits with a code.
      if (c.signal_number != 0 && !status) {
        EXPECT_FALSE(r.exited) << r.err;
        EXPECT_EQ(r.signal, c.signal_number) << r.err;
      } else {
        EXPECT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.exit_code, status ? c.status : 0) << r.err;
      }
      for (const std::string& line : c.said) EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
      // Catches messages the row does not know of: a quiet run must be wholly quiet, and a refusal
      // must be its one line.
      if (c.only) {
        EXPECT_EQ(r.err, c.said.empty() ? "" : "pushsolve: " + c.said[0] + "\n");
      }
      // A name with ".pushsolve-" in it would be a leftover of the run. This holds for runs that
      // were refused or stopped by a signal too.
      for (const std::string& name : listing()) EXPECT_EQ(name.find(".pushsolve-"), std::string::npos) << name;

      // Empty both for a file that was empty and for one that was not there; the exists() check
      // below tells them apart.
      const std::string before = c.before.count(c.file) ? c.before.at(c.file) : "";
      const std::string after = read_file(c.file);
      if (c.after.empty()) {
        EXPECT_EQ(after, before);
        EXPECT_EQ(exists(c.file), c.before.count(c.file) > 0);
        // Goes on to the pass with -status. The bytes are the same, so there is nothing left to
        // look for.
        continue;
      }
      // Collects the moves that the message of a stopped run is checked against further down.
      std::vector<std::string> seen_moves;
      if (c.after.size() == 1 && c.after[0].title.empty()) {
        const want& w = c.after[0];
        // These two stop the case at once, because back() and the cut below need text that ends in
        // a newline.
        ASSERT_FALSE(after.empty());
        ASSERT_EQ(after.back(), '\n');
        const std::string moves = after.substr(0, after.size() - 1);
        if (w.moves != "*") {
          EXPECT_EQ(moves, w.moves);
        }
        EXPECT_TRUE(independent_replay(w.board, moves)) << moves;
        seen_moves.push_back(moves);
      } else {
        const std::vector<read_entry> entries = read_sok(after);
        // The loop indexes both lists with k, so a different count must end the case here.
        ASSERT_EQ(entries.size(), c.after.size()) << after;
        for (size_t k = 0; k < entries.size(); ++k) {
          const want& w = c.after[k];
          EXPECT_EQ(entries[k].title, w.title) << after;
          EXPECT_EQ(without_row_blanks(entries[k].board), w.board) << after;
          if (w.moves == "-") {
            EXPECT_EQ(entries[k].moves, "-") << after;
            // There are no moves to replay; "-" is the mark itself.
            continue;
          }
          if (w.moves != "*") {
            EXPECT_EQ(entries[k].moves, w.moves) << after;
          }
          EXPECT_TRUE(independent_replay(w.board, entries[k].moves)) << after;
          // Only entries whose moves the row leaves open count as this run's work, so that a
          // stopped run on a file of several entries leaves exactly one to compare.
          if (w.moves == "*") seen_moves.push_back(entries[k].moves);
        }
        // The count in the header must match the entries as they are. The newline before and " of
        // " after it keep a 1 from being found in 11 or 10.
        EXPECT_NE(after.find("\nSolved: " +
                             std::to_string(std::count_if(entries.begin(), entries.end(),
                                                          [](auto& e) { return e.moves != "-"; })) +
                             " of "),
                  std::string::npos)
            << after;
      }
      // A stopped run says what it wrote.
      const size_t written = r.err.find(") is written");
      // Finds the bracket that closes the numbers. How far the optimiser gets depends on timing,
      // so the row cannot give them; the message is held against the file instead.
      if (written != std::string::npos) {
        ASSERT_EQ(seen_moves.size(), 1u);
        const std::string& moves = seen_moves[0];
        const std::string numbers =
            std::to_string(moves.size()) + " moves, " + std::to_string(pushes_in(moves)) + " pushes";
        // Takes as many characters before the bracket as the expected text has: for "37 moves, 20
        // pushes" the 19 just before it.
        EXPECT_EQ(r.err.substr(written - numbers.size(), numbers.size()), numbers) << r.err;
      }
      if (!c.gives_up) expect_nothing_lost(c, before, after);
    }
  }

  // Every solution the file held that replays on its board is there after the run, or a
  // better one of the same board.
  void expect_nothing_lost(const kept_case& c, const std::string& before, const std::string& after) {
    // Looks for the word "moves" as an argument of its own, as in "-optimize moves"; otherwise
    // pushes come first. A row must not use that word for anything else, or the comparison turns
    // round.
    const bool by_moves = std::find(c.command.begin(), c.command.end(), "moves") != c.command.end();
    // rfind() from 0 matches only at the very start, so this asks whether the text does not begin
    // as a solutions file does. What does not is taken as a line of moves.
    if (before.rfind(":: Solutions by pushsolve", 0) != 0) {
      const std::string moves = before.substr(0, before.find('\n'));
      // A line of moves carries no board, so the row's first expected board stands in for it.
      // Moves that do not replay there are no solution of it, and may go.
      if (before.empty() || c.after.empty() || !independent_replay(c.after[0].board, moves)) return;
      EXPECT_TRUE(no_worse(after.substr(0, after.find('\n')), moves, by_moves)) << after;
      return;
    }
    const std::vector<read_entry> now = read_sok(after);
    // Entries are matched by board and not by title, because one title can stand over two boards,
    // as "One push" does when a wall has changed.
    for (const read_entry& old : read_sok(before)) {
      const std::string board = without_row_blanks(old.board);
      // An unsolved entry, or one whose moves do not solve its board, is nothing a run has to
      // preserve.
      if (old.moves == "-" || !independent_replay(board, old.moves)) continue;
      bool kept = false;
      for (const read_entry& e : now)
        kept = kept || (without_row_blanks(e.board) == board && e.moves != "-" && independent_replay(board, e.moves) &&
                        no_worse(e.moves, old.moves, by_moves));
      EXPECT_TRUE(kept) << "lost: " << old.title << "\n" << after;
    }
  }
};

// Rows for -level with one number and for a plain level file, both writing into a file of several
// entries. The chosen entry changes or is added at its place, and a file without a matching board
// is refused with code 3 and left byte for byte.
TEST_F(KeptSolutions, ASingleLevelIsPutIntoItsCollectionsFileAndNothingElseChanges) {
  const std::string levels = collection(LEVELS);
  const std::string held = sok(HELD);
  // Its one board is not in LEVELS, which is what makes the file another collection's. The
  // refusals name this count: "none of its 1 board is there".
  const std::string theirs = sok({{"Other", OTHER, OTHER_MOVES}});
  // In the first rows the 14 moves of the second entry must be beaten, and its neighbours stay.
  // The row with -memory expects the very message of the row without it, so the check of the file
  // has to come before that of the memory.
  const kept_case cases[] = {
      {.what = "-level 2 updates its entry",
       .before = {{"levels.txt", levels}, {"sols.sok", held}},
       .command = {"-in", "levels.txt", "-level", "2", "-out", "sols.sok", "-v"},
       .said = {"pushsolve: it replaces the earlier solution (14 moves, 4 pushes), better by pushes, then moves\n"},
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Two boxes", TWO_BOXES, "*"}, {"Microban 1", MB1, MB1_MOVES}}},
      {.what = "-level 2 with -optimize, the same",
       .before = {{"levels.txt", levels}, {"sols.sok", held}},
       .command = {"-in", "levels.txt", "-level", "2", "-out", "sols.sok", "-optimize", "pushes", "-v"},
       .said = {"pushsolve: optimised from 14 moves, 4 pushes (the solution in 'sols.sok')"},
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Two boxes", TWO_BOXES, "*"}, {"Microban 1", MB1, MB1_MOVES}}},
      {.what = "a level the file does not hold yet goes in at its place",
       .before = {{"levels.txt", levels}, {"sols.sok", sok({HELD[0], HELD[2]})}},
       .command = {"-in", "levels.txt", "-level", "2", "-out", "sols.sok"},
       .only = true,
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Two boxes", TWO_BOXES, "*"}, {"Microban 1", MB1, MB1_MOVES}}},
      {.what = "a level past the file's levels goes at its end",
       .before = {{"levels.txt", levels}, {"sols.sok", sok({HELD[0]})}},
       .command = {"-in", "levels.txt", "-level", "3", "-out", "sols.sok", "-optimize", "moves"},
       .only = true,
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Microban 1", MB1, "*"}}},
      {.what = "a level file updates the entry of its board",
       .before = {{"one.xsb", ONE_PUSH}, {"sols.sok", sok({{"One push", ONE_PUSH, "udR"}, HELD[1], HELD[2]})}},
       .command = {"-in", "one.xsb", "-out", "sols.sok"},
       .only = true,
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"},
                 {"Two boxes", TWO_BOXES, TWO_BOXES_PADDED},
                 {"Microban 1", MB1, MB1_MOVES}}},
      {.what = "a level file whose board it does not hold is refused",
       .before = {{"other.xsb", OTHER}, {"sols.sok", held}},
       .command = {"-in", "other.xsb", "-out", "sols.sok", "-optimize", "pushes"},
       .said = {"the solutions file 'sols.sok' holds no entry of this level's board (it holds 3 boards of other"
                " levels), so the level's line would take the place of all it holds; it is left as it is; give"
                " another -out for this level, or add -force to replace the file"},
       .only = true,
       .status = 3,
       .file = "sols.sok"},
      {.what = "another collection's file is refused",
       .before = {{"levels.txt", levels}, {"theirs.sok", theirs}},
       .command = {"-in", "levels.txt", "-level", "1", "-out", "theirs.sok"},
       .said = {"the solutions file 'theirs.sok' holds no level of 'levels.txt' (none of its 1 board is there), so"
                " the level's line would take the place of all it holds; it is left as it is; give another -out for"
                " this level, or add -force to replace the file"},
       .only = true,
       .status = 3,
       .file = "theirs.sok"},
      {.what = "the files are settled before the memory: refused too with too little memory for a search",
       .before = {{"levels.txt", levels}, {"theirs.sok", theirs}},
       .command = {"-in", "levels.txt", "-level", "1", "-out", "theirs.sok", "-memory", "300"},
       .said = {"the solutions file 'theirs.sok' holds no level of 'levels.txt' (none of its 1 board is there), so"
                " the level's line would take the place of all it holds; it is left as it is; give another -out for"
                " this level, or add -force to replace the file"},
       .only = true,
       .status = 3,
       .file = "theirs.sok"},
      {.what = "-force replaces it with the line",
       .before = {{"levels.txt", levels}, {"theirs.sok", theirs}},
       .command = {"-in", "levels.txt", "-level", "1", "-out", "theirs.sok", "-force"},
       .only = true,
       .file = "theirs.sok",
       .after = {{"", ONE_PUSH, "R"}},
       .gives_up = true},
  };
  for (const kept_case& c : cases) check(c);
}

// Here the file is in another order than the collection, or holds boards it lacks. The result is
// expected in the collection's order, with the boards it lacks after that.
TEST_F(KeptSolutions, ACollectionRunFindsItsLevelsByTheirBoardsAndKeepsTheRest) {
  const std::string levels = collection(LEVELS);
  const std::string held = sok(HELD);
  // Used alone it is a whole file of another collection, which is refused; among entries of LEVELS
  // it is one dropped level, which is kept.
  const level gone = {"Gone", OTHER, OTHER_MOVES};
  // In the row with the changed wall only levels 1 and 2 are chosen: the first is searched, the
  // second kept, the third stays though not chosen, and the old "One push" goes last, making four
  // entries. With -time -1 the search finds nothing, so -force must fall back on what the file
  // held.
  const kept_case cases[] = {
      {.what = "in another order, with blanks after the rows, and a level the collection no longer holds",
       .before = {{"levels.txt", levels}, {"sols.sok", sok({HELD[2], gone, HELD[0], HELD[1]}, "  ")}},
       .command = {"-in", "levels.txt", "-level", "all", "-out", "sols.sok"},
       .said = {"'sols.sok' already solves 3 levels of the 3 chosen, kept and not searched again; 1 level of it"
                " whose board 'levels.txt' no longer holds stays in it as it was, after the collection's"},
       .only = true,
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"},
                 {"Two boxes", TWO_BOXES, TWO_BOXES_PADDED},
                 {"Microban 1", MB1, MB1_MOVES},
                 {"Gone", OTHER, OTHER_MOVES}}},
      {.what = "one wall changed: that level is searched and its old entry stays",
       .before = {{"changed.txt", collection({{"One push", ONE_PUSH_WALLED, ""}, LEVELS[1], LEVELS[2]})},
                  {"sols.sok", held}},
       .command = {"-in", "changed.txt", "-level", "1-2", "-out", "sols.sok", "-v"},
       .said = {"pushsolve: 'sols.sok' already solves 1 level of the 2 chosen, kept and not searched again; 1 chosen"
                " level whose board is not in it is searched; 1 level of it whose board 'changed.txt' no longer"
                " holds stays in it as it was, after the collection's\n"},
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH_WALLED, "*"},
                 {"Two boxes", TWO_BOXES, TWO_BOXES_PADDED},
                 {"Microban 1", MB1, MB1_MOVES},
                 {"One push", ONE_PUSH, "R"}}},
      {.what = "levels not solved at a shorter limit keep their solutions",
       .before = {{"levels.txt", levels}, {"sols.sok", held}},
       .command = {"-in", "levels.txt", "-level", "all", "-out", "sols.sok", "-force", "-time", "-1", "-v"},
       .said = {"pushsolve: 'sols.sok' already solves 3 levels of the 3 chosen; -force searches them again, and each"
                " keeps the better of its two solutions by pushes, then moves\n",
                "(Two boxes): no solution found: a negative time limit (-1 s) ends the search at once; the earlier"
                " solution is kept\n"},
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"},
                 {"Two boxes", TWO_BOXES, TWO_BOXES_PADDED},
                 {"Microban 1", MB1, MB1_MOVES}}},
      {.what = "another collection's file is refused",
       .before = {{"levels.txt", levels}, {"theirs.sok", sok({gone})}},
       .command = {"-in", "levels.txt", "-level", "all", "-out", "theirs.sok", "-optimize", "pushes"},
       .said = {"the solutions file 'theirs.sok' holds no level of 'levels.txt' (none of its 1 board is there), so"
                " this run would take the place of all it holds; it is left as it is; give another -out for this"
                " collection, or add -force to replace the file"},
       .only = true,
       .status = 3,
       .file = "theirs.sok"},
      {.what = "the files are settled before the memory: refused too with too little memory for a search",
       .before = {{"levels.txt", levels}, {"theirs.sok", sok({gone})}},
       .command = {"-in", "levels.txt", "-level", "all", "-out", "theirs.sok", "-memory", "300"},
       .said = {"the solutions file 'theirs.sok' holds no level of 'levels.txt' (none of its 1 board is there), so"
                " this run would take the place of all it holds; it is left as it is; give another -out for this"
                " collection, or add -force to replace the file"},
       .only = true,
       .status = 3,
       .file = "theirs.sok"},
      {.what = "-force replaces it",
       .before = {{"levels.txt", levels}, {"theirs.sok", sok({gone})}},
       .command = {"-in", "levels.txt", "-level", "2-3", "-out", "theirs.sok", "-force"},
       .only = true,
       .file = "theirs.sok",
       .after = {{"Two boxes", TWO_BOXES, "*"}, {"Microban 1", MB1, "*"}},
       .gives_up = true},
  };
  for (const kept_case& c : cases) check(c);
}

// The measure is pushes, then moves, unless the command says otherwise. JR1_1_GOOD (37 moves, 20
// pushes) must outlast a search without the optimiser, "udR" must give way to "R", and a search
// that finds nothing must leave the old line and still exit with 0.
TEST_F(KeptSolutions, TheBetterOfTwoSolutionsIsKeptWithForceOrWithout) {
  // The level file goes in whole, first line included, while an entry of a solutions file takes
  // jr1_1_board(), since its title stands on a line of its own.
  const std::string jr = jr1_1();
  const std::string jrs = collection({LEVELS[0], {"Jr 1", jr1_1_board(), ""}});
  const kept_case cases[] = {
      {.what = "-force keeps an earlier solution better than the search's",
       .before = {{"jr.xsb", jr}, {"sol.txt", JR1_1_GOOD + "\n"}},
       .command = {"-in", "jr.xsb", "-out", "sol.txt", "-force", "-v"},
       .said = {"pushsolve: the earlier solution in 'sol.txt' (37 moves, 20 pushes) is kept: this run's ("},
       .file = "sol.txt",
       .after = {{"", jr, JR1_1_GOOD}}},
      {.what = "a better solution replaces the earlier one, and says so",
       .before = {{"one.xsb", ONE_PUSH}, {"sol.txt", "udR\n"}},
       .command = {"-in", "one.xsb", "-out", "sol.txt", "-v"},
       .said = {"pushsolve: it replaces the earlier solution (3 moves, 1 push), better by pushes, then moves\n"},
       .file = "sol.txt",
       .after = {{"", ONE_PUSH, "R"}}},
      {.what = "a run that finds none keeps the earlier, and counts as solved",
       .before = {{"two.xsb", TWO_BOXES}, {"sol.txt", TWO_BOXES_PADDED + "\n"}},
       .command = {"-in", "two.xsb", "-out", "sol.txt", "-time", "-1", "-v"},
       .said = {"pushsolve: no solution found", "pushsolve: the earlier solution in 'sol.txt' is kept\n"},
       .file = "sol.txt",
       .after = {{"", TWO_BOXES, TWO_BOXES_PADDED}}},
      {.what = "a collection run with -force keeps the level's better solution",
       .before = {{"jrs.txt", jrs}, {"sols.sok", sok({HELD[0], {"Jr 1", jr1_1_board(), JR1_1_GOOD}})}},
       .command = {"-in", "jrs.txt", "-level", "all", "-out", "sols.sok", "-force", "-v"},
       .said = {"(Jr 1): solved: ", "; the earlier solution (37 moves, 20 pushes) is kept: this run's ("},
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Jr 1", jr1_1_board(), JR1_1_GOOD}}},
  };
  for (const kept_case& c : cases) check(c);
}

TEST_F(KeptSolutions, AnOptimiserStoppedByASignalWritesItsBestSoFar) {
  // The signal comes 1.5 seconds into a limit of 60, so the rows need a level whose search is over
  // by then and whose optimising is not.
  const std::string jr = jr1_1();
  // The quick first level lets the collection row show a finished level beside the interrupted
  // one: its message counts 2 levels, the one being optimised among them.
  const std::string jrs = collection({LEVELS[0], {"Jr 1", jr1_1_board(), ""}});
  // The search solves the level in moments; the optimiser then works far longer than this.
  const kept_case cases[] = {
      {.what = "SIGINT, a solution file",
       .before = {{"jr.xsb", jr}},
       .command = {"-in", "jr.xsb", "-out", "sol.txt", "-optimize", "moves", "-time", "60"},
       .said = {"pushsolve: stopped by SIGINT (Ctrl-C); the best solution the optimiser had found ("},
       .status = 130,
       .file = "sol.txt",
       .after = {{"", jr, "*"}},
       .signal_number = SIGINT,
       .signal_after_ms = 1500},
      {.what = "SIGTERM, a level's entry of a solutions file",
       .before = {{"jrs.txt", jrs}, {"sols.sok", sok({HELD[0]})}},
       .command = {"-in", "jrs.txt", "-level", "2", "-out", "sols.sok", "-optimize", "pushes", "-time", "60"},
       .said = {"pushsolve: stopped by SIGTERM; the best solution the optimiser had found ("},
       .status = 143,
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Jr 1", jr1_1_board(), "*"}},
       .signal_number = SIGTERM,
       .signal_after_ms = 1500},
      {.what = "SIGINT, a collection run: the level being optimised counts as finished",
       .before = {{"jrs.txt", jrs}},
       .command = {"-in", "jrs.txt", "-level", "all", "-out", "sols.sok", "-optimize", "moves", "-time", "60"},
       .said = {"pushsolve: stopped by SIGINT (Ctrl-C); the solutions file 'sols.sok' holds every level finished, 2"
                " levels of this run among them; the same command goes on from there\n"},
       .status = 130,
       .file = "sols.sok",
       .after = {{"One push", ONE_PUSH, "R"}, {"Jr 1", jr1_1_board(), "*"}},
       .signal_number = SIGINT,
       .signal_after_ms = 1500},
  };
  for (const kept_case& c : cases) check(c);
}

// The test itself holds the lock, so no timing is involved. The first row adds -force, which must
// not get past a lock, and both kinds of output file, entries and a single line, are covered.
TEST_F(KeptSolutions, AFileThatAnotherRunHoldsIsRefusedAtOnce) {
  const std::string levels = collection(LEVELS);
  const kept_case cases[] = {
      {.what = "a collection run",
       .before = {{"levels.txt", levels}, {"sols.sok", sok(HELD)}},
       .command = {"-in", "levels.txt", "-level", "all", "-out", "sols.sok", "-force"},
       .said = {"another run is writing 'sols.sok' (it holds the file's lock); this run would undo its work, so"
                " nothing is searched; wait for that run to end, or give another -out"},
       .only = true,
       .status = 3,
       .file = "sols.sok",
       .locked = true},
      {.what = "a single level",
       .before = {{"levels.txt", levels}, {"sol.txt", "R\n"}},
       .command = {"-in", "levels.txt", "-out", "sol.txt"},
       .said = {"another run is writing 'sol.txt' (it holds the file's lock); this run would undo its work, so"
                " nothing is searched; wait for that run to end, or give another -out"},
       .only = true,
       .status = 3,
       .file = "sol.txt",
       .locked = true},
  };
  for (const kept_case& c : cases) check(c);
}

// The lock goes with the file as each level's rewrite renames a new file over it: a second
// run, and a run through another name of the file, are refused while the first goes on (in
// its third level, which takes far longer than the test waits).
TEST_F(ProgramRun, TwoRunsOnOneSolutionsFileNeverRunTogether) {
  // The first run takes levels 1 to 3 and sticks at "Stalls"; the second asks for level 4, which
  // the first run does not touch, and must be refused all the same, because the lock is on the
  // file and not on a level.
  write_file("levels.txt", collection({LEVELS[0], LEVELS[1], {"Stalls", SVEN_42, ""}, LEVELS[2]}));
  // The target is relative, so it is found beside the link in the scratch folder.
  ASSERT_EQ(symlink("sols.sok", path("link.sok").c_str()), 0);
  // Filled in by the thread, so it must not be read before join().
  run_result first;
  // run_command() returns only when the run is over, so it needs a thread of its own while this
  // one starts the second run. SIGTERM after 3 seconds ends the first run well before its limit of
  // 30.
  std::thread running([&] {
    first = run_command(PUSHSOLVE_BINARY, {"-in", "levels.txt", "-out", "sols.sok", "-level", "1-3", "-time", "30"}, 60,
                        {}, SIGTERM, 3000);
  });
  // Once the first run has written its two quick levels, the file is one it renamed there.
  for (int i = 0; i < 200 && entries_of(read_file("sols.sok")).size() < 2; ++i) usleep(10000);
  // Taken while the first run is stuck, to be compared once it has been stopped. The loop above
  // waits at most 200 times 10 ms, about 2 seconds, and the check below reports it if two entries
  // were not there by then.
  const std::string held = read_file("sols.sok");
  EXPECT_EQ(entries_of(held).size(), 2u) << held;
  for (const char* name : {"sols.sok", "link.sok"}) {
    SCOPED_TRACE(name);
    const run_result second = run({"-in", "levels.txt", "-out", name, "-level", "4", "-status"});
    EXPECT_EQ(second.exit_code, 3);
    // The message gives the name the run was called with, so for the link it says link.sok
    // although the lock is on sols.sok.
    EXPECT_EQ(second.err, std::string("pushsolve: another run is writing '") + name +
                              "' (it holds the file's lock); this run would undo its work, so nothing is searched;"
                              " wait for that run to end, or give another -out\n");
    // Refused at once, not after waiting for the first run to end.
    EXPECT_LT(second.seconds, 2.0);
    // Opened anew in each pass, since a rewrite puts another file under this name. The lock must
    // still be refused here, which shows that the second run did not take it away from the first
    // as it left.
    const int fd = open(path("sols.sok").c_str(), O_RDONLY);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
  }
  // From here on `first` may be read and the lock is gone.
  running.join();
  EXPECT_EQ(first.signal, SIGTERM) << first.err;
  // The third level was not finished, so the file must be as it was then; neither the stop nor the
  // refused runs may have touched it.
  EXPECT_EQ(read_file("sols.sok"), held);
  // Once it has ended, the same second run goes ahead and adds to the file.
  const run_result after = run({"-in", "levels.txt", "-out", "sols.sok", "-level", "2", "-status"});
  EXPECT_EQ(after.exit_code, 0) << after.err;
  // Level 2 is already one of the file's two boards, so the count stays at 2.
  EXPECT_EQ(entries_of(read_file("sols.sok")).size(), 2u);
  // A run that ends without writing leaves no file of its lock behind.
  EXPECT_EQ(run({"-in", "missing.txt", "-out", "new.txt", "-status"}).exit_code, 3);
  // The input does not exist, so the run fails with code 3, and the output file it was given must
  // not appear, not even empty.
  EXPECT_FALSE(exists("new.txt"));
}

// A file that cannot be read may hold anything: it is not replaced without -force. Root
// reads every file, so as root the program runs as nobody.
TEST_F(ProgramRun, AFileThatCannotBeReadIsNotReplacedWithoutForce) {
  // Decides both who runs the program and whether the folder must be opened up for that user.
  const bool root = geteuid() == 0;
  if (root) {
    // The other user has to create and replace files here, which needs write permission on the
    // folder itself.
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  }
  // Runs in the child before the program starts. The group goes first, because after setuid() the
  // process no longer has the right to change it. On failure _exit() leaves without the test's own
  // exit handlers, and 126 makes the probe below fail.
  auto as_user = [root] {
    if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
  };
  // The run's user makes the file, mode 200: written but never read.
  auto make_notes = [&] {
    // Removes what the last pass left, which may belong to another user or have another mode. This
    // needs rights on the folder only, not on the file.
    unlink(path("notes.txt").c_str());
    // The last part turns the result of cat round, so the shell exits with 0 only if the file was
    // made and its own user could not read it.
    return run_command(
        "/bin/sh", {"-c", "echo notes > notes.txt && chmod 200 notes.txt && ! cat notes.txt 2>/dev/null"}, 10, as_user);
  };
  // Tries the setup once before anything is expected of the program, so a system that cannot deny
  // the reading skips the test instead of failing it.
  const run_result probe = make_notes();
  if (!probe.exited || probe.exit_code != 0)
    GTEST_SKIP() << "no unprivileged user to run as, or it reads a file of mode 200: the refusal is not tried here";
  write_file("one.xsb", ONE_PUSH);
  // The file is the test's own, and a strict umask would keep the other user from reading the
  // level; the run would then fail for the wrong reason.
  ASSERT_EQ(chmod(path("one.xsb").c_str(), 0644), 0);
  // Two rows: without -force the run is refused with code 3 and the notes stay, with it they are
  // replaced by the moves and nothing is said.
  const struct {
    std::vector<std::string> more;
    int status;
    std::string said;
    std::string after;
  } cases[] = {
      {{},
       3,
       "pushsolve: the solution file 'notes.txt' cannot be read (Permission denied), so what it holds is not known to"
       " be a solution; it is left as it is; -force replaces it\n",
       "notes\n"},
      {{"-force"}, 0, "", "R\n"},
  };
  for (const auto& c : cases) {
    for (const bool status : {false, true}) {
      SCOPED_TRACE(c.said + (status ? " with -status" : ""));
      // Made afresh for each pass, because a run with -force has put a file of its own in its
      // place.
      ASSERT_EQ(make_notes().exit_code, 0);
      std::vector<std::string> args = {"-in", "one.xsb", "-out", "notes.txt"};
      args.insert(args.end(), c.more.begin(), c.more.end());
      if (status) args.push_back("-status");
      const run_result r = run_command(PUSHSOLVE_BINARY, args, 60, as_user);
      EXPECT_TRUE(r.exited);
      EXPECT_EQ(r.exit_code, status ? c.status : 0) << r.err;
      EXPECT_EQ(r.err, c.said);
      // The test may not be able to read the file in mode 200 either, so the mode is changed
      // before its text is compared, and only after the run is over.
      ASSERT_EQ(chmod(path("notes.txt").c_str(), 0600), 0);
      EXPECT_EQ(read_file("notes.txt"), c.after);
    }
  }
}

}  // namespace
