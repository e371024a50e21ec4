#include "run/runs/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/memory_room.h"
#include "base/messages.h"
#include "base/program_version.h"
#include "base/resident_memory.h"
#include "base/stream_names.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/options/argument_check.h"
#include "run/runs/collection_run.h"
#include "run/files/held_output.h"
#include "run/files/optimise_settings.h"
#include "run/files/output_lock.h"
#include "run/files/output_refusal.h"
#include "run/files/run_plan.h"
#include "run/runs/level_jobs.h"
#include "run/runs/optimise_step.h"
#include "run/runs/run_ending.h"
#include "run/runs/run_memory.h"
#include "run/portfolio/extra_searches.h"
#include "run/options/run_options.h"
#include "run/runs/search_count.h"
#include "run/runs/single_run.h"
#include "run/files/solution_file.h"
#include "run/portfolio/solve_driver.h"
#include "run/files/starting_solutions.h"
#include "run/runs/stop_signals.h"

int32_t run_program(int argc, char** argv) { return run_program_with(argc, argv, THREADS_BOTH); }

int32_t run_program_with(int argc, char** argv, int32_t threads) {
  int64_t started_us = clock_us();
  const run_options options = read_run_options(argc, argv);
  if (options.request == run_options::request_t::help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (options.request == run_options::request_t::version) {
    std::printf("%s\n", version_text());
    return 0;
  }
  auto finish = [&](int32_t code) {
    unlock_output();
    return options.status ? code : 0;
  };
  const bool tell = options.verbose || isatty(2);
  for (const std::string& slip : options.slips) say(slip);
  if (options.request == run_options::request_t::usage_error) {
    if (options.usage_text) std::fputs(usage_text(), stderr);
    if (!options.usage_line.empty()) say(options.usage_line);
    return finish(EXIT_USAGE);
  }
  if (const std::string refusal = output_refusal(options); !refusal.empty()) {
    say(refusal);
    return finish(EXIT_USAGE);
  }
  // One run at a time on a solution file, until the run's end.
  if (const std::string refusal = lock_output(options.solution_file, lock_path_of(options.solution_file));
      !refusal.empty()) {
    say(refusal);
    return finish(EXIT_USAGE);
  }
  for (const std::string& hint : options.hints) say(hint);

  const bool collection =
      options.levels.kind == level_selection::some || options.levels.kind == level_selection::all;
  const int32_t jobs_wanted = options.jobs_given && collection ? options.jobs : 1;
  if (options.jobs_given && !collection)
    say("-jobs is for a run of several levels (-level all or a list); one level runs alone");
  // The memory is looked at before the areas are reserved: reserving takes none of it.
  const level_memory memory = fit_level_memory(options, jobs_wanted, usable_cpus(), read_memory_room());
  for (const std::string& line : memory.lines) say(line);
  search_cores = memory.searches.count;
  extra_search_bytes = memory.searches.forward_bytes;
  const int32_t jobs = memory.jobs;
  // The pair then shares the one core: nothing of the run takes a second. Levels side by
  // side each take a core of their own.
  if (search_cores == 1 && jobs == 1) keep_to_one_core(0);

  if (!memory.searches.enough ||
      !reserve_working_areas(memory.searches.forward_bytes, memory.searches.reverse_bytes)) {
    // A solutions file holds a collection run's levels: it never gives way to the line of a
    // single run, and a collection run writes nothing.
    const bool keep = collection || holds_solutions_file(options.solution_file.c_str());
    if (!keep) write_output(options.solution_file, "Out of memory.\n", false);
    if (tell || keep)
      say("out of memory: " +
          (memory.searches.enough ? "the working memory (" + size_text(memory.searches.forward_bytes +
                                                                       memory.searches.reverse_bytes) +
                                        ") could not be reserved"
                                  : memory.short_of) +
          (keep && !is_stream(options.solution_file)
               ? "; nothing is searched and " + quoted(options.solution_file) + " is left as it was"
               : std::string("")));
    return finish(EXIT_NOT_FOUND);
  }
  time_limit = options.time_limit;

  run_plan plan;
  if (const std::string error = read_plan(options, plan); !error.empty()) {
    say(error);
    release_working_areas();
    return finish(EXIT_USAGE);
  }
  optimise_settings settings;
  if (options.optimise) {
    if (const std::string error = read_optimise_settings(options, plan, memory.searches.level_bytes, settings);
        !error.empty()) {
      say(error);
      release_working_areas();
      return finish(EXIT_USAGE);
    }
  }
  // The limit runs from the end of the reading; a level typed or piped slowly takes none of it.
  if (is_stream(options.level_file) || is_stream(options.from_file)) started_us = clock_us();
  catch_stop_signals();
  if (plan.kind == run_plan::collection)
    return finish(run_collection(options, settings, plan.levels, plan.chosen, threads, jobs, started_us));
  const size_t index = plan.kind == run_plan::one_of_collection ? static_cast<size_t>(plan.chosen[0] - 1) : 0;
  const int32_t code = finish(
      run_single_level(options, settings, threads, started_us, plan.levels, index, plan.other_levels, plan.text_cut));
  if (searches_left_running()) {
    // A search left in its step still runs on the program's state: the process ends here,
    // with nothing of the program's own run at its exit.
    std::fflush(nullptr);
    _exit(code);
  }
  return code;
}
