#pragma once
#include <string>
#include <vector>

#include "run/files/collection_output.h"
#include "run/files/optimise_settings.h"
#include "run/files/starting_solutions.h"
#include "run/options/run_options.h"

// With -optimize: the solution each level starts from instead of a search, of -from's for
// its board and, unless -force asks for a new search, what -out holds for it from an
// earlier run; the best that replays on the level, by the run's measure. What a person is
// told of those that do not is added to `notes`, to be said once the run goes ahead.

// The level in level_text; `earlier` is -out's solution for it, if any. Each solution that
// does not solve the level is said in a line (-out's only when `tell`: at a terminal or with -v).
void choose_single_start(const run_options& options, const optimise_settings& settings, bool tell,
                         const std::string* earlier, bool& has_start, start_candidate& start,
                         std::vector<std::string>& notes);

// The chosen levels of a collection, with what the old file gave them. One line says what
// -from gave, when `tell`, or when some of it does not solve its level.
void choose_collection_starts(const run_options& options, const optimise_settings& settings,
                              const std::vector<collection_level>& levels, bool tell, collection_output& output,
                              std::vector<std::string>& notes);
