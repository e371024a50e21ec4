#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "run/files/collection_levels.h"
#include "run/files/collection_output.h"
#include "run/files/level_entry.h"
#include "run/files/optimise_settings.h"
#include "run/files/starting_solutions.h"
#include "run/options/run_options.h"

// What the run does, as the files settle it before anything is searched: the level as a
// level file, one level of a collection, or some of its levels written into a solutions
// file; what -out holds for them, and with -optimize the solution each starts from.
struct run_plan {
  enum { level_file, one_of_collection, collection } kind = level_file;
  // The levels of the file: a collection's, or a level file's level alone (none when it
  // holds no board). A single run's level is levels[index], and is in level_text.
  std::vector<collection_level> levels;
  size_t index = 0;
  std::vector<int64_t> chosen;  // a collection run's level numbers, from 1
  std::string other_levels;     // for a person: the file holds more levels than the one read
  bool text_cut = false;        // the level file goes on past the bytes the reader reads

  // A single run: how its result goes into -out, whether the earlier solution there solves
  // the level, and with -optimize the solution it starts from.
  single_output output;
  bool has_earlier = false;
  bool has_start = false;
  start_candidate start;

  collection_output held;  // a collection run: what -out holds for each level

  std::vector<std::string> notes;  // for a person, said once the run goes ahead
};

// Reads the level file as the plan needs it. Returns "" or the usage error's line.
std::string read_plan(const run_options& options, run_plan& plan);

// Then, with -optimize's settings read: what -out holds for the run's levels and, with
// -optimize, the solution each starts from, every one replayed on its level. Returns "" or
// the line that refuses to write over -out.
std::string plan_output(const run_options& options, const optimise_settings& settings, run_plan& plan);
