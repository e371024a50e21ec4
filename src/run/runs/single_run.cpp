#include "run/runs/single_run.h"

#include <unistd.h>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/files/collection_levels.h"
#include "run/portfolio/extra_searches.h"
#include "run/runs/live_line.h"
#include "run/options/run_messages.h"
#include "run/files/solution_file.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/stop_signals.h"

run_ending solve_level_text(int32_t threads, const std::string& heading, bool text_cut, const optimise_plan* plan,
                            optimise_report* report) {
  const int64_t started_us = clock_us();
  live_line_begin(heading);
  level_status = read_level();
  const bool started = plan && plan->has_start && put_solution_text(plan->start.moves);
  if (started) {
    run_status = STATUS_SOLVED;
  } else if (threads == THREADS_BOTH) {
    solve();
  } else {
    solve_with(threads);
  }
  if (plan && report && run_status == STATUS_SOLVED && stop_signal() == 0)
    *report = optimise_solution_text(*plan, started ? plan->start.source : "the search's solution");
  live_line_end();
  return ending_of_run(clock_us() - started_us, text_cut);
}

namespace {

// The solutions a single level may start from: -from's for its board, and, unless -force
// asks for a new search, what -out holds from an earlier run. Those that do not solve the
// level are said, each in a line (-out's only to a person who is told how the run ends).
optimise_plan single_level_plan(const run_options& options, const optimise_settings& settings, int64_t started_us,
                                bool tell) {
  optimise_plan plan;
  plan.goal = options.goal;
  plan.deadline_ms = started_us / 1000 + int64_t{time_limit} * 1000;
  plan.memory_share = settings.memory_share;
  level_status = read_level();
  // A rejected level has its own line to say; no solution could solve it.
  if (level_status != STATUS_OK && level_status != STATUS_TOO_MANY_BOXES) return plan;
  const std::vector<std::string> rows = level_file_rows(level_text);
  std::vector<start_candidate> candidates;
  std::vector<std::string> notes;  // said once it is known whether the level is searched
  if (settings.from_given) {
    const std::string source = "-from " + level_source(settings.from.name);
    for (const std::string& moves : moves_for_board(settings.from, rows)) candidates.push_back({moves, source, true});
    if (candidates.empty()) notes.push_back(source + " holds no solution for this level's board");
  }
  const std::string& out = options.solution_file;
  starting_file held;
  if (!options.force && !is_stream(out) && replaced_whole(out.c_str()) && access(out.c_str(), R_OK) == 0 &&
      read_starting_file(out, held).empty())
    for (const std::string& moves : moves_for_board(held, rows))
      candidates.push_back({moves, "the solution in " + quoted(out)});
  const start_choice choice = choose_start(candidates, options.goal);
  for (const start_candidate& failed : choice.failed)
    if (tell || failed.named)
      notes.push_back(failed.source + " does not solve this level (it failed the replay check)");
  for (size_t i = 0; i < notes.size(); ++i)
    say(notes[i] + (i + 1 == notes.size() && !choice.found ? "; the level is searched" : ""));
  plan.has_start = choice.found;
  plan.start = choice.best;
  return plan;
}

}  // namespace

int32_t run_single_level(const run_options& options, const optimise_settings& settings, int32_t threads,
                         int64_t started_us, const std::string& other_levels, bool text_cut) {
  const bool tell = options.verbose || isatty(2);
  optimise_plan plan;
  optimise_report report;
  if (options.optimise) plan = single_level_plan(options, settings, started_us, tell);
  solve_level_text(threads, "", text_cut, options.optimise ? &plan : nullptr, &report);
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
  if (report.ran) {
    if (tell) say("solution: " + optimiser::numbers_text(report.written));
    if (tell || report.replay_failed) say(optimised_line(report));
  }
  if (!other_levels.empty() && ending.code != EXIT_REJECTED) say(other_levels);
  return written ? ending.code : EXIT_USAGE;
}
