/*
 * Solves the chosen levels of a collection one after another and gathers each outcome as an entry
 * for a single solutions text. Each level passes through the shared level text into the solver,
 * and its moves come back in solution_text. Output is written once, after the last level, so a
 * stop signal midway leaves the solution file untouched.
 */
#include "run/collection_run.h"

#include <unistd.h>

#include <string>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "run/argument_check.h"
#include "run/extra_searches.h"
#include "run/level_input.h"
#include "run/run_messages.h"
#include "run/single_run.h"
#include "run/solutions_file.h"
#include "run/stop_signals.h"

// The numbers in chosen count from 1 and index levels unchecked, so the caller must keep them
// within 1 to levels.size().
int32_t run_collection(const run_options& options, const std::vector<collection_level>& levels,
                       const std::vector<int64_t>& chosen, int32_t threads, int64_t started_us) {
  const bool tell = options.verbose || isatty(2);
  std::vector<solutions_entry> entries;
  size_t solved = 0;
  const std::string count = std::to_string(levels.size());
  for (const int64_t number : chosen) {
    const collection_level& level = levels[static_cast<size_t>(number - 1)];
    put_level_text(level);
    const std::string heading = "level " + std::to_string(number) + " of " + count;
    const run_ending ending = solve_level_text(threads, heading + ", ");
    // Leaves before an entry is made, so an interrupted level is never reported as unsolved.
    if (stop_signal() != 0) break;
    solutions_entry entry;
    entry.level = level;
    entry.solved = ending.code == EXIT_SOLVED;
    if (entry.solved) {
      entry.moves = solution_text;
      ++solved;
    } else {
      entry.why = ending.line;
    }
    entries.push_back(std::move(entry));
    if (tell) say(heading + " (" + level.title + "): " + ending.line);
  }
  release_working_areas();
  if (const int signal_number = stop_signal()) {
    say(std::string("stopped by ") + stop_signal_name(signal_number) + "; " +
        (is_stream(options.solution_file)
             ? std::string("nothing is written to standard output")
             : "the solution file " + quoted(options.solution_file) + " is left as it was"));
    // With status set the signal becomes an exit code instead: signal 2 gives 130.
    if (!options.status) end_by_stop_signal(signal_number);
    return 128 + signal_number;
  }

  const std::vector<std::string> notes = {
      ":: Levels of " + level_source(options.level_file) + ", solved by " + version_text() +
          " with " + std::to_string(time_limit) + " s a level",
      "Solved: " + std::to_string(solved) + " of " + std::to_string(chosen.size()) + " levels"};
  const bool written = write_output(options.solution_file, solutions_file_text(notes, entries), true);
  reap_unstarted_searches(true);
  if (tell)
    say("solved " + std::to_string(solved) + " of " + std::to_string(chosen.size()) + " levels in " +
        seconds_text(clock_us() - started_us) +
        (written ? (is_stream(options.solution_file) ? std::string("")
                                                     : ", written to " + quoted(options.solution_file))
                 : std::string(", but the solutions were not written")));
  // A failed write outranks the solving result, even when every level was solved.
  if (!written) return EXIT_USAGE;
  // Measured against the chosen levels, not the whole file: 2 solved of 2 chosen from 10 counts as
  // solved.
  return solved == chosen.size() ? EXIT_SOLVED : EXIT_NOT_FOUND;
}
