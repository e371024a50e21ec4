#pragma once
#include <string>
#include <vector>

#include "optimiser/solution_optimiser.h"
#include "run/files/collection_levels.h"
#include "run/files/solutions_file.h"

// Solutions an -optimize run starts from instead of searching: the one line of moves of a
// solution file, or the entries of a solutions file (the SOK layout), matched to the run's
// levels by their boards.

struct starting_file {
  std::string name;       // as given, for the messages
  bool one_line = false;  // move letters alone, no board: a single level's solution
  std::string moves;      // that line, its line ends and blanks dropped
  std::vector<solutions_entry> entries;  // else the solved entries
};

// Reads the file; "" or why nothing in it can be used: it cannot be read, or it holds
// neither a board nor only move letters.
std::string read_starting_file(const std::string& name, starting_file& file);

// The moves the file gives a level of these board rows: its one line (when not empty), or
// the moves of every solved entry of the same board (blanks at the ends of rows aside).
std::vector<std::string> moves_for_board(const starting_file& file, const std::vector<std::string>& rows);

// Where the moves of the first entry of these board rows were ended by a line of other
// text, for a person told that they do not solve the level: "its moves end before line 12,
// 'Time: 0.5 s', which is no moves", or "" when no entry's were.
std::string where_moves_end(const starting_file& file, const std::vector<std::string>& rows);

// One solution a level may start from, and where it comes from ("-from 'old.sok'").
struct start_candidate {
  std::string moves;
  std::string source;
  bool named = false;  // named on the command line (-from), not found in -out
};

struct start_choice {
  bool found = false;
  start_candidate best;
  std::vector<start_candidate> failed;  // those that do not solve the level
};

// After read_level(): of the candidates that solve the level as read, the best by `goal`.
start_choice choose_start(const std::vector<start_candidate>& candidates, optimiser::metric goal);

// After read_level(): puts the moves in solution_text; true when they pass the replay check.
bool put_solution_text(const std::string& moves);

// The level read from its text, then put_solution_text.
bool moves_solve(const collection_level& level, const std::string& moves);
