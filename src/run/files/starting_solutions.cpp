/*
 * Turns starting solutions into move strings for a level and picks the one to begin from.
 * read_starting_file keeps either a file's solved entries or one bare line of moves, and
 * moves_for_board and where_moves_end then look these up by board rows. Moves are tested by
 * put_solution_text, which fills the shared solution_text and runs replay_check, so a level must
 * have been read first: moves_solve does that itself, choose_start leaves it to its caller.
 */
#include "run/files/starting_solutions.h"

#include <cstring>

#include "base/messages.h"
#include "base/move_string.h"
#include "base/status_codes.h"
#include "base/stream_names.h"
#include "board/board_model.h"
#include "optimiser/level_copy.h"
#include "optimiser/solution_numbers.h"
#include "run/files/board_match.h"
#include "run/files/level_input.h"
#include "run/portfolio/replay_check.h"

std::string read_starting_file(const std::string& name, starting_file& file) {
  file = starting_file{};
  file.name = name;
  std::string text;
  bool cut = false;
  if (const int error = read_collection_file(name, text, cut); error != 0)
    return (is_stream(name) ? std::string("cannot read -from's solutions from standard input")
                            : "cannot open the file " + quoted(name) + " given to -from") +
           ": " + std::strerror(error);
  // The text ends at the first NUL. One left in would pass as a blank below, because strchr also
  // finds the terminator of its set.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  std::vector<solutions_entry> entries = read_solutions_entries(text);
  // Entries of which none is solved are no error: the file is accepted and gives no moves.
  if (!entries.empty()) {
    for (solutions_entry& entry : entries)
      if (entry.solved) file.entries.push_back(std::move(entry));
    return "";
  }
  // No board: a solution file's line of moves, which may be wrapped or end in blanks.
  for (const char c : text) {
    if (std::strchr(" \t\r\n", c) != nullptr) continue;
    if (std::strchr("urdlURDL", c) == nullptr)
      return (is_stream(name) ? std::string("standard input") : quoted(name)) +
             " given to -from holds neither a line of moves nor a solutions file; nothing is written";
    file.moves += c;
  }
  file.one_line = true;
  return "";
}

std::vector<std::string> moves_for_board(const starting_file& file, const std::vector<std::string>& rows) {
  // A bare line has no board to compare, so it is offered for any rows and only the replay can
  // turn it down.
  std::vector<std::string> found;
  // An empty file is a run that found nothing, not the empty solution of a solved level.
  if (file.one_line && !file.moves.empty()) found.push_back(file.moves);
  for (const solutions_entry& entry : file.entries)
    if (same_board(entry.level.rows, rows)) found.push_back(entry.moves);
  return found;
}

std::string where_moves_end(const starting_file& file, const std::vector<std::string>& rows) {
  for (const solutions_entry& entry : file.entries)
    if (same_board(entry.level.rows, rows) && !entry.ended_by.empty())
      return "its moves end before line " + std::to_string(entry.ended_at) + ", " + quoted(entry.ended_by) +
             ", which is no moves";
  return "";
}

bool put_solution_text(const std::string& moves) {
  if (level_status != STATUS_OK && level_status != STATUS_TOO_MANY_BOXES) return false;
  // The terminator comes on top of the letters, so solution_text needs room for
  // MAX_SOLUTION_LETTERS + 1 characters.
  if (moves.size() > static_cast<size_t>(MAX_SOLUTION_LETTERS)) return false;
  std::memcpy(solution_text, moves.data(), moves.size());
  solution_text[moves.size()] = '\0';
  return replay_check() == 1;
}

bool moves_solve(const collection_level& level, const std::string& moves) {
  put_level_text(level);
  level_status = read_level();
  return put_solution_text(moves);
}

start_choice choose_start(const std::vector<start_candidate>& candidates, optimiser::metric goal) {
  start_choice choice;
  optimiser::solution_numbers best;
  optimiser::level_copy level;
  for (const start_candidate& candidate : candidates) {
    // Each candidate overwrites solution_text, so after the loop it need not hold choice.best.
    if (!put_solution_text(candidate.moves)) {
      choice.failed.push_back(candidate);
      continue;
    }
    // One copy serves all candidates, taken when the first of them passes the replay.
    if (!choice.found) level = optimiser::copy_read_level();
    const optimiser::solution_numbers numbers = optimiser::count_solution(level, candidate.moves);
    if (!choice.found || optimiser::better(goal, numbers, best)) {
      choice.found = true;
      choice.best = candidate;
      best = numbers;
    }
  }
  return choice;
}
