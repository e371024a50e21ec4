/*
 * Turns what a finished run leaves in the shared state into one line for the user and an exit
 * code. ending_of_run tests the statuses in a fixed order and hands a rejected level to
 * rejection_text, which works out the reason from the sizes, counts and cells. Both only read that
 * state, so they must run before another level overwrites it.
 */
#include "run/run_ending.h"

#include <cctype>
#include <cstring>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "run/run_messages.h"

namespace {

// Why the reader turned the level down, from what it leaves behind: the sizes and box
// counts it read, and the cell codes once the grid was copied.
std::string rejection_text(int32_t status) {
  const std::string rows = std::to_string(board_rows);
  const std::string width = std::to_string(board_width);
  switch (status) {
    case STATUS_TOO_BIG:
      // Rows are tested first, so a board too large both ways is reported by its rows alone.
      if (board_rows > MAX_SIDE) return "the level is rejected: " + rows + " rows, at most 50";
      return "the level is rejected: a row reaches column " + width + ", at most 50";
    case STATUS_TOO_MANY_BOXES:
      return "the level is rejected: " + std::to_string(movable_box_count) +
             " boxes can move, at most 64";
    case STATUS_BAD_LAYOUT: {
      int32_t goals = 0;
      bool sealed_off = false;  // cells marked unreachable: the walls closed the area
      for (int32_t cell = 0; cell < cell_count; ++cell) {
        if (level_cells[cell] == CELL_OUTSIDE) sealed_off = true;
        if (level_cells[cell] != CELL_OUTSIDE && (level_cells[cell] & CELL_GOAL)) ++goals;
      }
      // Outside cells were skipped above, so the goal tally may be short here and the message
      // gives no number.
      if (sealed_off)
        return "the level is rejected: " + std::to_string(box_count_read) +
               " boxes and a different number of goals";
      // Equal counts rule out a mismatch, which leaves the walls; with unequal counts neither
      // cause can be excluded, so the last message names both.
      if (goals == box_count_read)
        return "the level is rejected: the walls do not close the player's area";
      return "the level is rejected: the walls do not close the player's area, or " +
             std::to_string(box_count_read) + " boxes and " + std::to_string(goals) + " goals";
    }
    default:
      if (board_rows == 0) return "the level is rejected: no board lines (lines of # @ + $ * . - _ and spaces)";
      return "the level is rejected: its board of " + rows + " rows and " + width + " columns with " +
             std::to_string(box_count_read) +
             " boxes needs at least 3 rows and 3 columns, a box, a goal and exactly one player"
             " (a line with any other character, a tab say, ends the board)";
  }
}

}  // namespace

run_ending ending_of_run(int64_t elapsed_us) {
  std::string line;
  int32_t code = EXIT_NOT_FOUND;
  const int64_t elapsed_ms = elapsed_us / 1000;
  // This comes before the rejection test, which would otherwise take an unsolvable level_status
  // for a rejected level. The code stays EXIT_NOT_FOUND.
  if (level_status == STATUS_UNSOLVABLE || run_status == STATUS_UNSOLVABLE) {
    line = "no solution exists: the searches proved it";
  } else if (level_status != STATUS_OK) {
    line = rejection_text(level_status);
    code = EXIT_REJECTED;
  } else if (run_status == STATUS_SOLVED) {
    const size_t moves = std::strlen(solution_text);
    size_t pushes = 0;
    // Upper-case letters are pushes: "rrU" counts as 3 moves and 1 push.
    for (size_t i = 0; i < moves; ++i) pushes += std::isupper(static_cast<unsigned char>(solution_text[i])) ? 1 : 0;
    line = "solved: " + counted(static_cast<int64_t>(moves), "move", "moves") + ", " +
           counted(static_cast<int64_t>(pushes), "push", "pushes") + ", " + seconds_text(elapsed_us);
    code = EXIT_SOLVED;
  } else if (run_status == STATUS_REPLAY_FAILED) {
    line = "a solution was found but failed the replay check, so none is written";
  } else if (time_limit < 0) {
    line = "no solution found: a negative time limit (" + std::to_string(time_limit) +
           " s) ends the search at once";
  } else if (elapsed_ms + 1000 >= static_cast<int64_t>(time_limit) * 1000) {
    // A run ending up to a second early counts as having used its limit: with 60 s, 59000 ms gets
    // this line and 58999 ms the next.
    line = "no solution found within " + std::to_string(time_limit) + " s";
  } else {
    line = "no solution found: the searches ended after " + seconds_text(elapsed_us) +
           " of the " + std::to_string(time_limit) + " s limit";
  }
  return {line, code};
}
