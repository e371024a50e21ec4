#include "run/single_run.h"

#include <unistd.h>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/extra_searches.h"
#include "run/live_line.h"
#include "run/run_messages.h"
#include "run/solve_driver.h"
#include "run/stop_signals.h"

run_ending solve_level_text(int32_t threads, const std::string& heading, bool text_cut) {
  const int64_t started_us = clock_us();
  live_line_begin(heading);
  level_status = read_level();
  if (threads == THREADS_BOTH) {
    solve();
  } else {
    solve_with(threads);
  }
  live_line_end();
  return ending_of_run(clock_us() - started_us, text_cut);
}

int32_t run_single_level(const run_options& options, int32_t threads, int64_t started_us,
                         const std::string& other_levels, bool text_cut) {
  const bool tell = options.verbose || isatty(2);
  solve_level_text(threads, "");
  release_working_areas();
  // A run stopped by a signal writes nothing; it says so, and ends as the signal would
  // have ended it (with -status: 128 plus the signal's number, as a shell reports it).
  if (const int signal_number = stop_signal()) {
    say(std::string("stopped by ") + stop_signal_name(signal_number) + "; " +
        (is_stream(options.solution_file)
             ? std::string("nothing is written to standard output")
             : "the solution file " + quoted(options.solution_file) + " is left as it was"));
    if (!options.status) end_by_stop_signal(signal_number);
    return 128 + signal_number;
  }
  std::string text;
  if (run_status == STATUS_SOLVED) text = std::string(solution_text) + "\n";
  const bool written = write_output(options.solution_file, text, false);
  reap_unstarted_searches(true);
  // The time of the whole run, the reading of the level included.
  const run_ending ending = ending_of_run(clock_us() - started_us, text_cut);
  if (tell) say(ending.line);
  if (!other_levels.empty() && ending.code != EXIT_REJECTED) say(other_levels);
  return written ? ending.code : EXIT_USAGE;
}
