/*
 * Turns the statuses that the reader and the driver left in global state into one sentence and an
 * exit code. The tests in ending_of_run go from a proof to a rejected level, a solution, and then
 * the reasons for having none, and the first that holds decides. solution_text is read only for a
 * solved run, and memory_note formats its figure independently.
 */
#include "run/runs/run_ending.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/messages.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "run/files/level_faults.h"


std::string solved_line(const std::string& counts, int64_t elapsed_us) {
  return "solved: " + counts + ", " + seconds_text(elapsed_us);
}

run_ending ending_of_run(int64_t elapsed_us, bool text_cut) {
  std::string line;
  // Only a rejection or a solution changes this; even a proof that no solution exists keeps it.
  int32_t code = EXIT_NOT_FOUND;
  const int64_t elapsed_ms = elapsed_us / 1000;
  if (level_status == STATUS_UNSOLVABLE || run_status == STATUS_UNSOLVABLE) {
    line = "no solution exists: the searches proved it";
  } else if (level_status != STATUS_OK && level_status != STATUS_TOO_MANY_BOXES) {
    // More boxes than the pair takes is searched by the feature-space search alone.
    line = level_fault(level_status, text_cut);
    code = EXIT_REJECTED;
  } else if (run_status == STATUS_SOLVED) {
    const size_t moves = std::strlen(solution_text);
    size_t pushes = 0;
    // A capital letter in the solution is a push, so rRR counts 3 moves and 2 pushes.
    for (size_t i = 0; i < moves; ++i) pushes += std::isupper(static_cast<unsigned char>(solution_text[i])) ? 1 : 0;
    line = solved_line(counted(static_cast<int64_t>(moves), "move", "moves") + ", " +
                           counted(static_cast<int64_t>(pushes), "push", "pushes"),
                       elapsed_us);
    code = EXIT_SOLVED;
  } else if (run_status == STATUS_REPLAY_FAILED) {
    line = "a solution was found but failed the replay check, so none is written";
  } else if (time_limit < 0) {
    line = "no solution found: a negative time limit (" + std::to_string(time_limit) +
           " s) ends the search at once";
  } else if (elapsed_ms + 1000 >= static_cast<int64_t>(time_limit) * 1000) {
    // Ending within the last second counts as reaching the limit: with 60 s, from 59000 ms on.
    line = "no solution found within " + std::to_string(time_limit) + " s";
  } else {
    line = "no solution found: the searches ended after " + seconds_text(elapsed_us) +
           " of the " + std::to_string(time_limit) + " s limit";
  }
  return {line, code, elapsed_us};
}

std::string memory_note(size_t bytes) {
  if (bytes == 0) return "";
  char text[48];
  // In the live line's units, so that the two agree.
  if (bytes >= (size_t{1} << 30)) {
    std::snprintf(text, sizeof text, "; memory: peak %.1f GB", static_cast<double>(bytes) / (1 << 30));
  } else {
    // Rounded up, so that one byte reads 1 MB, not 0.
    std::snprintf(text, sizeof text, "; memory: peak %zu MB", (bytes + (1 << 20) - 1) >> 20);
  }
  return text;
}
