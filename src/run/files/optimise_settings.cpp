/*
 * Carries the measure and the -from solutions from the options into the settings, stopping with an
 * error line if the file cannot be used.
 */
#include "run/files/optimise_settings.h"

#include "base/stream_names.h"

std::string read_optimise_settings(const run_options& options, bool several_levels, optimise_settings& settings) {
  // Set before the early return, since a run without -from needs it too.
  settings.goal = options.goal;
  if (options.from_file.empty()) return "";
  settings.from_given = true;
  if (const std::string error = read_starting_file(options.from_file, settings.from); !error.empty()) return error;
  if (several_levels && settings.from.one_line)
    return "-from " + level_source(options.from_file) +
           " holds one line of moves, the solution of a single level; a run of several levels starts"
           " from a solutions file; nothing is written";
  return "";
}
