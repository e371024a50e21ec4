#pragma once
#include <string>
#include <vector>

#include "run/files/collection_levels.h"
#include "run/files/held_output.h"
#include "run/files/solutions_file.h"
#include "run/files/starting_solutions.h"
#include "run/options/run_options.h"

// What a collection run's -out already holds for its levels, settled before any search. An
// earlier run's solutions file is read into the levels: each entry goes to the level of the
// same board, wherever the collection now puts it, and its solution counts only when it
// replays on the level. The entries of boards the collection no longer holds stay as they
// were, after the collection's. A file of another collection is not written over without
// -force.

// One level of the collection before the run.
struct planned_level {
  bool chosen = false;
  bool in_old_file = false;
  solutions_entry old;      // as the old file holds it; solved only when its moves replay
  bool old_failed = false;  // the old file gives moves that do not solve the level
  bool has_start = false;   // with -optimize: the solution it starts from instead of a search
  start_candidate start;
};

struct collection_output {
  std::vector<planned_level> levels;    // one for each level of the collection, in its order
  std::vector<solutions_entry> others;  // the old file's entries of other boards, in its order
  // -out is replaced whole, and so may be written after every level; what is written in
  // place (a pipe, standard output) gets the file once, at the end.
  bool rewritten = false;
};

// The plan of the levels (`chosen` numbered from 1) from what -out holds (`held`). Returns ""
// or the refusal's line. What a person is told of the old file is added to `notes`: at a
// terminal or with -v (`tell`), and always when it keeps levels the collection no longer has.
std::string plan_collection_output(const run_options& options, const held_output& held,
                                   const std::vector<collection_level>& levels, const std::vector<int64_t>& chosen,
                                   bool tell, collection_output& output, std::vector<std::string>& notes);
