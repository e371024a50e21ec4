#include "run/runs/collection_run.h"

#include <unistd.h>

#include <string>

#include "base/clock.h"
#include "base/messages.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/stream_names.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "optimiser/solution_numbers.h"
#include "run/files/level_input.h"
#include "run/files/output_lock.h"
#include "run/files/solution_choice.h"
#include "run/files/solution_file.h"
#include "run/files/solutions_file.h"
#include "run/portfolio/extra_searches.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/level_jobs.h"
#include "run/runs/live_line.h"
#include "run/runs/optimise_step.h"
#include "run/runs/search_count.h"
#include "run/runs/single_run.h"
#include "run/runs/stop_signals.h"

namespace {

// One level of the collection as this run sees it: its plan (chosen or not, what an
// earlier run's solutions file holds for it, where -optimize starts it), and what this run
// found.
struct level_slot : planned_level {
  const collection_level* level = nullptr;
  bool searched = false;  // this run's search has ended
  solutions_entry found;
};

// Whether the slot's new solution takes the place of its old one: the better by `goal` is
// kept, the old on a tie.
bool found_replaces_old(const level_slot& slot, optimiser::metric goal) {
  if (!slot.found.solved) return false;
  if (!(slot.in_old_file && slot.old.solved)) return true;
  return replaces_earlier(slot.old.moves, slot.found.moves, goal);
}

// What the file holds for a slot now, or null when it holds nothing yet.
const solutions_entry* entry_of(const level_slot& slot, optimiser::metric goal) {
  if (slot.searched) {
    // An old solution outlives a new run that finds none, or a worse one (-force searches again).
    if (!found_replaces_old(slot, goal) && slot.in_old_file && slot.old.solved) return &slot.old;
    return &slot.found;
  }
  return slot.in_old_file ? &slot.old : nullptr;
}

// The collection's levels in its order, then the old file's levels of other boards.
std::string file_text(const run_options& options, const std::vector<level_slot>& slots,
                      const std::vector<solutions_entry>& others) {
  std::vector<solutions_entry> entries;
  size_t levels = 0;
  size_t solved = 0;
  for (const level_slot& slot : slots) {
    if (!slot.chosen && !slot.in_old_file) continue;
    ++levels;
    if (const solutions_entry* entry = entry_of(slot, options.goal)) {
      entries.push_back(*entry);
      solved += entry->solved ? 1 : 0;
    }
  }
  for (const solutions_entry& entry : others) {
    entries.push_back(entry);
    ++levels;
    solved += entry.solved ? 1 : 0;
  }
  return solutions_file_text(solutions_notes(options.level_file, time_limit, solved, levels), entries);
}

}  // namespace

int32_t run_collection(const run_options& options, const optimise_settings& settings, const run_plan& plan,
                       int32_t threads, int32_t jobs, int64_t started_us) {
  const bool tell = options.verbose || isatty(2);
  const std::string& name = options.solution_file;
  const std::vector<collection_level>& levels = plan.levels;
  const std::vector<int64_t>& chosen = plan.chosen;
  const std::vector<solutions_entry>& others = plan.held.others;
  std::vector<level_slot> slots;
  slots.reserve(levels.size());
  for (size_t k = 0; k < levels.size(); ++k) slots.push_back({plan.held.levels[k], &levels[k], false, {}});

  // The file is rewritten whole after every level, so a stop or a crash keeps every level
  // finished before it; what is written in place (a pipe, standard output) gets it once.
  const bool rewritten = plan.held.rewritten;
  std::string written_text;
  bool write_failed = false;
  auto write_now = [&] {
    const std::string text = file_text(options, slots, others);
    if (text == written_text) return true;
    // One failure is said once; the next level tries again.
    if (write_file_whole(name.c_str(), text.c_str()).empty()) {
      written_text = text;
      write_failed = false;
      return true;
    }
    write_failed = true;
    return false;
  };

  const std::string count = std::to_string(levels.size());
  auto heading_of = [&](size_t k) { return "level " + std::to_string(k + 1) + " of " + count; };
  size_t searched = 0;
  auto level_ended = [&](size_t k, const run_ending& ending, const std::string& moves) {
    level_slot& slot = slots[k];
    const collection_level& level = *slot.level;
    slot.searched = true;
    slot.found.level = level;
    slot.found.solved = ending.code == EXIT_SOLVED;
    if (slot.found.solved) {
      slot.found.moves = moves;
    } else {
      slot.found.why = ending.line;
    }
    ++searched;
    if (tell) {
      std::string note;
      if (slot.in_old_file && slot.old.solved) {
        const std::string* found = slot.found.solved ? &slot.found.moves : nullptr;
        if (found_replaces_old(slot, options.goal)) {
          // Optimised from the earlier solution, the line says so already.
          if (!(slot.has_start && !slot.start.named)) note = "; " + replaced_earlier_note(slot.old.moves, options.goal);
        } else if (!found || replaces_earlier(*found, slot.old.moves, options.goal)) {
          // A tie keeps the earlier and needs no word.
          note = "; " + kept_earlier_note("", slot.old.moves, found, options.goal);
        }
      }
      say(heading_of(k) + " (" + level.title + "): " + ending.line + note);
    }
    if (rewritten && !write_now() && tell && write_failed)
      say("the solutions file " + quoted(name) + " could not be written after this level; it is tried again");
  };
  auto solve_slot = [&](size_t k) {
    const level_slot& slot = slots[k];
    put_level_text(*slot.level);
    const bool cut = level_reader_text(*slot.level).size() > static_cast<size_t>(LEVEL_TEXT_BYTES);
    if (!options.optimise) return solve_level_text(threads, heading_of(k) + ", ", cut);
    // Each level has the whole time limit, its optimising included.
    optimise_plan plan;
    plan.goal = options.goal;
    plan.deadline_ms = clock_ms() + int64_t{time_limit} * 1000;
    plan.memory_share = settings.memory_share;
    plan.has_start = slot.has_start;
    plan.start = slot.start;
    optimise_report report;
    run_ending ending = solve_level_text(threads, heading_of(k) + ", ", cut, &plan, &report);
    // The six numbers of the solution written, as a single run says them.
    if (report.ran && ending.code == EXIT_SOLVED)
      ending.line = solved_line(optimiser::numbers_text(report.written), ending.elapsed_us) + "; " +
                    optimised_note(report);
    return ending;
  };

  // With -optimize the levels already solved are optimised from there, not kept as they are.
  std::vector<size_t> order;
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k].chosen && (options.optimise || options.force || !slots[k].old.solved)) order.push_back(k);
  if (jobs <= 1 || order.size() <= 1) {
    for (const size_t k : order) {
      const run_ending ending = solve_slot(k);
      // A level stopped while its solution was optimised keeps the best so far, which has
      // passed the replay check; one stopped in its search has none.
      const bool optimised = options.optimise && ending.code == EXIT_SOLVED;
      if (stop_signal() != 0 && !optimised) break;
      level_ended(k, ending, ending.code == EXIT_SOLVED ? std::string(solution_text) : "");
      if (stop_signal() != 0) break;
    }
  } else {
    // Each level in a process of its own; with one core a level, each on a core of its own.
    live_line_allow(false);
    const bool one_core = search_cores == 1;
    run_level_jobs(
        order, jobs,
        [&](size_t k, int32_t place) {
          if (one_core) keep_to_one_core(place);
          return solve_slot(k);
        },
        [&](size_t k, const level_outcome& outcome) { level_ended(k, outcome.ending, outcome.moves); });
  }
  release_working_areas();
  reap_unstarted_searches(true);
  if (const int signal_number = stop_signal()) {
    const bool holds = rewritten && !written_text.empty();
    say(std::string("stopped by ") + stop_signal_name(signal_number) + "; " +
        (is_stream(name) ? std::string("nothing is written to standard output")
         : holds ? "the solutions file " + quoted(name) + " holds every level finished, " +
                       counted(static_cast<int64_t>(searched), "level", "levels") +
                       " of this run among them; the same command goes on from there"
                 : "the solution file " + quoted(name) + " is left as it was"));
    unlock_output();
    if (!options.status) end_by_stop_signal(signal_number);
    return 128 + signal_number;
  }

  const std::string text = file_text(options, slots, others);
  const bool written = (rewritten && text == written_text) || write_output(name, text, true);
  size_t solved = 0;
  for (const level_slot& slot : slots)
    if (slot.chosen)
      if (const solutions_entry* entry = entry_of(slot, options.goal)) solved += entry->solved ? 1 : 0;
  if (tell)
    say("solved " + std::to_string(solved) + " of " + counted(static_cast<int64_t>(chosen.size()), "level", "levels") +
        " in " + seconds_text(clock_us() - started_us) +
        memory_note(jobs > 1 && order.size() > 1 ? level_jobs_memory_peak() : run_memory_peak()) +
        (written ? (is_stream(name) ? std::string("") : ", written to " + quoted(name))
                 : std::string(", but the solutions were not written")));
  if (!written) return EXIT_USAGE;
  return solved == chosen.size() ? EXIT_SOLVED : EXIT_NOT_FOUND;
}
