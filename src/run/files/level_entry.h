#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "run/files/collection_levels.h"
#include "run/files/held_output.h"
#include "run/files/solutions_file.h"

// A single level's run and the -out it is given. A solution line is replaced by the level's
// line; a solutions file of the level's collection keeps all it holds and only the level's
// entry changes, found by its board, or put in at its place in the collection; a solutions
// file of another collection is not written over without -force.

struct single_output {
  enum class way {
    line,   // one line of moves, in place of what the file holds
    entry,  // the level's entry of the solutions file
    refuse,
  } how = way::line;
  bool has_earlier = false;  // the file gives moves for this level, not yet replayed
  std::string earlier;
  std::vector<std::string> notes;        // way::entry: the file's notes
  std::vector<solutions_entry> entries;  // and its levels
  size_t at = 0;                         // the level's entry among them, or where it goes
  bool put_in = false;                   // the file has no entry of its board yet
  std::string refusal;
};

// Decided before the search. `levels` are the levels of the file the level was read from,
// in order (the level alone for a level file, none when it holds no board), `index` the
// run's level among them; `level_file` is -in, for the refusal.
single_output plan_single_output(const std::string& name, const held_output& held, const std::string& level_file,
                                 const std::vector<collection_level>& levels, size_t index, bool force);

// The solutions file of way::entry with the level's entry as given; its notes stay, but for
// the count of levels solved.
std::string single_output_text(const single_output& output, const solutions_entry& entry);
