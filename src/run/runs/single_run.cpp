#include "run/runs/single_run.h"

#include <unistd.h>

#include "base/clock.h"
#include "base/messages.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/stream_names.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/files/level_entry.h"
#include "run/files/output_lock.h"
#include "run/files/solution_choice.h"
#include "run/files/solution_file.h"
#include "run/files/starting_solutions.h"
#include "run/portfolio/extra_searches.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/live_line.h"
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
  // Settled once the driver returns: what becomes of the working areas hangs on it.
  const bool left = searches_left_running();
  if (plan && report && run_status == STATUS_SOLVED && stop_signal() == 0)
    *report = optimise_solution_text(*plan, started ? plan->start.source : "the search's solution");
  live_line_end();
  run_ending ending = ending_of_run(clock_us() - started_us, text_cut);
  ending.searches_left = left;
  return ending;
}

int32_t run_single_level(const run_options& options, const optimise_settings& settings, const run_plan& plan,
                         int32_t threads, int64_t started_us) {
  const bool tell = options.verbose || isatty(2);
  const std::string& out = options.solution_file;
  const single_output& output = plan.output;
  const bool has_earlier = plan.has_earlier;
  const std::string where = is_stream(out) ? "" : "in " + quoted(out);

  optimise_plan optimise;
  optimise_report report;
  if (options.optimise) {
    optimise.goal = options.goal;
    optimise.deadline_ms = started_us / 1000 + int64_t{time_limit} * 1000;
    optimise.memory_share = settings.memory_share;
    optimise.has_start = plan.has_start;
    optimise.start = plan.start;
  }
  // The process ends with this level: a search still in a step at the limit is left to it.
  leave_searches_at_limit = true;
  const bool left = solve_level_text(threads, "", plan.text_cut, options.optimise ? &optimise : nullptr, &report)
                        .searches_left;
  // The areas go back once the result is written (a left search still runs in them).
  auto release = [left] {
    if (!left) release_working_areas();
  };
  const bool solved = run_status == STATUS_SOLVED;
  const std::string found = solved ? std::string(solution_text) : "";
  // A run stopped by a signal writes what it has that replays (an -optimize run the best
  // of the optimiser so far) and nothing else; it says so, and ends as the signal would
  // have ended it (with -status: 128 plus the signal's number, as a shell reports it).
  const int signal_number = stop_signal();
  if (signal_number != 0 && !solved) {
    say(std::string("stopped by ") + stop_signal_name(signal_number) + "; " +
        (is_stream(out) ? std::string("nothing is written to standard output")
                        : "the solution file " + quoted(out) + " is left as it was"));
    unlock_output();
    if (!options.status) end_by_stop_signal(signal_number);
    release();
    return 128 + signal_number;
  }

  // Never a solution traded for a worse one: the earlier stays unless this run's is better.
  const bool keep_earlier = has_earlier && (!solved || !replaces_earlier(output.earlier, found, options.goal));
  const std::string* kept = keep_earlier ? &output.earlier : solved ? &found : nullptr;
  std::string text;
  if (output.how == single_output::way::entry) {
    solutions_entry entry;
    entry.level = plan.levels[plan.index];
    // A level file names its level by a number at most; the entry keeps the name it has.
    if (plan.kind == run_plan::level_file && !output.put_in)
      entry.level.title = output.entries[output.at].level.title;
    entry.solved = kept != nullptr;
    if (kept) {
      entry.moves = *kept;
    } else {
      entry.why = ending_of_run(clock_us() - started_us, plan.text_cut).line;
    }
    text = single_output_text(output, entry);
  } else if (kept) {
    text = *kept + "\n";
  }
  const bool written = write_output(out, text, output.how == single_output::way::entry);
  release();
  if (signal_number != 0) {
    const std::string what =
        keep_earlier ? kept_earlier_note(where, output.earlier, &found, options.goal)
                     : std::string(report.ran ? "the best solution the optimiser had found (" : "the solution found (") +
                           moves_and_pushes(found) + ") is written" +
                           (is_stream(out) ? " to standard output" : " to " + quoted(out));
    say(std::string("stopped by ") + stop_signal_name(signal_number) + "; " +
        (written ? what : "nothing could be written"));
    unlock_output();
    if (!options.status) end_by_stop_signal(signal_number);
    return 128 + signal_number;
  }
  reap_unstarted_searches(true);
  // The time of the whole run, the reading of the level included.
  run_ending ending = ending_of_run(clock_us() - started_us, plan.text_cut);
  // What the searches held, where they ran.
  if (tell) say(ending.line + (ending.code == EXIT_REJECTED ? std::string() : memory_note(run_memory_peak())));
  if (report.ran) {
    if (tell) say("solution: " + optimiser::numbers_text(report.written));
    if (tell || report.replay_failed) say(optimised_line(report));
  }
  // A tie leaves the file as it was and needs no word.
  if (tell && keep_earlier && (!solved || replaces_earlier(found, output.earlier, options.goal)))
    say(kept_earlier_note(where, output.earlier, solved ? &found : nullptr, options.goal));
  // Optimised from the earlier solution, the optimiser's line says so already.
  if (tell && has_earlier && !keep_earlier && !(optimise.has_start && !optimise.start.named))
    say(replaced_earlier_note(output.earlier, options.goal));
  if (!plan.other_levels.empty() && ending.code != EXIT_REJECTED) say(plan.other_levels);
  // A level whose file keeps a solution that replays counts as solved.
  if (keep_earlier) ending.code = EXIT_SOLVED;
  return written ? ending.code : EXIT_USAGE;
}
