#include "run/runs/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/memory_room.h"
#include "base/messages.h"
#include "base/program_version.h"
#include "base/run_state.h"
#include "base/stream_names.h"
#include "base/working_areas.h"
#include "run/files/held_output.h"
#include "run/files/optimise_settings.h"
#include "run/files/output_lock.h"
#include "run/files/output_refusal.h"
#include "run/files/run_plan.h"
#include "run/files/solution_file.h"
#include "run/options/argument_check.h"
#include "run/options/run_options.h"
#include "run/portfolio/extra_searches.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/collection_run.h"
#include "run/runs/run_ending.h"
#include "run/runs/run_memory.h"
#include "run/runs/search_count.h"
#include "run/runs/single_run.h"
#include "run/runs/stop_signals.h"

int32_t run_program(int argc, char** argv) { return run_program_with(argc, argv, THREADS_BOTH); }

int32_t run_program_with(int argc, char** argv, int32_t threads) {
  int64_t started_us = clock_us();
  // The options.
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

  // The files, everything read or checked in them before a search: -out, the level file,
  // what -out and -from hold for the levels.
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
  if (options.jobs_given && !collection)
    say("-jobs is for a run of several levels (-level all or a list); one level runs alone");
  // The memory is looked at before the files are read, and so before the areas are
  // reserved: reserving takes none of it, and what the reading takes comes out of the
  // slack the areas leave.
  const memory_room room = read_memory_room();
  run_plan plan;
  if (const std::string error = read_plan(options, plan); !error.empty()) {
    say(error);
    return finish(EXIT_USAGE);
  }
  optimise_settings settings;
  if (options.optimise) {
    if (const std::string error = read_optimise_settings(options, plan.kind == run_plan::collection, settings);
        !error.empty()) {
      say(error);
      return finish(EXIT_USAGE);
    }
  }
  // The limit runs from the end of the reading; a level typed or piped slowly takes none of it.
  if (is_stream(options.level_file) || is_stream(options.from_file)) started_us = clock_us();
  if (const std::string refusal = plan_output(options, settings, plan); !refusal.empty()) {
    say(refusal);
    return finish(EXIT_USAGE);
  }

  // The run: the searches and levels fitted to the cores and the memory, the working areas
  // reserved, then the one level or the collection.
  const int32_t jobs_wanted = options.jobs_given && collection ? options.jobs : 1;
  const level_memory memory = fit_level_memory(options, jobs_wanted, usable_cpus(), room);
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
  // The optimiser of a level runs once its search has ended, while the other levels' searches
  // go on: each level's run may count on the memory it was given, and no more.
  settings.memory_share = memory.searches.level_bytes;
  catch_stop_signals();
  for (const std::string& note : plan.notes) say(note);
  if (plan.kind == run_plan::collection)
    return finish(run_collection(options, settings, plan, threads, jobs, started_us));
  const int32_t code = finish(run_single_level(options, settings, plan, threads, started_us));
  if (searches_left_running()) {
    // A search left in its step still runs on the program's state: the process ends here,
    // with nothing of the program's own run at its exit.
    std::fflush(nullptr);
    _exit(code);
  }
  return code;
}
