#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "run/files/collection_levels.h"
#include "run/options/run_options.h"

// What the run does once the file is read: the level as a level file, one level of a
// collection, or some of its levels written into a solutions file.
struct run_plan {
  enum { level_file, one_of_collection, collection } kind = level_file;
  std::vector<collection_level> levels;
  std::vector<int64_t> chosen;
  std::string other_levels;  // for a person: the file holds more levels than the one read
  bool text_cut = false;     // the level file goes on past the bytes the reader reads
};

// Reads the level file as the plan needs it. Returns "" or the usage error's line.
std::string read_plan(const run_options& options, run_plan& plan);
