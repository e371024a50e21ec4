#include "run/runs/collection_run.h"

#include <unistd.h>

#include <string>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/options/argument_check.h"
#include "run/portfolio/extra_searches.h"
#include "run/files/level_input.h"
#include "run/runs/level_jobs.h"
#include "run/runs/live_line.h"
#include "run/runs/optimise_step.h"
#include "run/options/run_messages.h"
#include "run/runs/search_count.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/single_run.h"
#include "run/files/solution_file.h"
#include "run/files/solutions_file.h"
#include "run/files/starting_solutions.h"
#include "run/runs/stop_signals.h"

namespace {

// One level of the collection as this run sees it: chosen or not, what an earlier run's
// solutions file holds for it, and what this run found.
struct level_slot {
  const collection_level* level = nullptr;
  bool chosen = false;
  bool in_old_file = false;
  solutions_entry old;      // as the old file holds it; solved only when its moves replay
  bool old_failed = false;  // the old file gives moves that do not solve the level
  bool searched = false;    // this run's search has ended
  solutions_entry found;
  bool has_start = false;   // with -optimize: the solution it starts from instead of a search
  start_candidate start;
};

// Reads an earlier run's solutions file at `name` into the slots, when it is one of this
// collection: its levels, in order, are levels of the collection in order (a run of a
// selection writes fewer). Returns false when it is none, or one of another collection.
bool take_old_file(const std::string& name, std::vector<level_slot>& slots) {
  if (is_stream(name) || !replaced_whole(name.c_str())) return false;
  std::string text;
  bool cut = false;
  if (read_collection_file(name, text, cut) != 0 || cut || !starts_with_solutions_mark(text)) return false;
  const std::vector<solutions_entry> old = read_solutions_entries(text);
  if (old.empty()) return false;
  std::vector<size_t> at;
  size_t k = 0;
  for (const solutions_entry& entry : old) {
    while (k < slots.size() && slots[k].level->rows != entry.level.rows) ++k;
    if (k == slots.size()) return false;
    at.push_back(k++);
  }
  for (size_t i = 0; i < old.size(); ++i) {
    level_slot& slot = slots[at[i]];
    slot.in_old_file = true;
    slot.old = old[i];
    slot.old.level = *slot.level;
    if (slot.old.solved && !moves_solve(*slot.level, slot.old.moves)) {
      slot.old.solved = false;
      slot.old.moves.clear();
      slot.old.why = "the solution an earlier run wrote here failed the replay check";
      slot.old_failed = true;
    }
  }
  return true;
}

// What the file holds for a slot now, or null when it holds nothing yet.
const solutions_entry* entry_of(const level_slot& slot) {
  if (slot.searched) {
    // An old solution outlives a new run that finds none (-force searches again).
    if (!slot.found.solved && slot.in_old_file && slot.old.solved) return &slot.old;
    return &slot.found;
  }
  return slot.in_old_file ? &slot.old : nullptr;
}

std::string file_text(const run_options& options, const std::vector<level_slot>& slots) {
  std::vector<solutions_entry> entries;
  size_t levels = 0;
  size_t solved = 0;
  for (const level_slot& slot : slots) {
    if (!slot.chosen && !slot.in_old_file) continue;
    ++levels;
    if (const solutions_entry* entry = entry_of(slot)) {
      entries.push_back(*entry);
      solved += entry->solved ? 1 : 0;
    }
  }
  const std::vector<std::string> notes = {
      ":: Levels of " + level_source(options.level_file) + ", solved by " + version_text() +
          " with " + std::to_string(time_limit) + " s a level",
      "Solved: " + std::to_string(solved) + " of " + counted(static_cast<int64_t>(levels), "level", "levels")};
  return solutions_file_text(notes, entries);
}

// With -optimize: each chosen level's best solution to start from, of the old file's (unless
// -force asks for new searches) and -from's for its board. One line says what -from gave,
// to a person who is told how the run goes, or when some of it does not solve its level.
void choose_starts(const run_options& options, const optimise_settings& settings, bool tell,
                   std::vector<level_slot>& slots) {
  const std::string source = "-from " + level_source(settings.from.name);
  size_t given = 0;
  size_t failed = 0;
  for (level_slot& slot : slots) {
    if (!slot.chosen) continue;
    std::vector<start_candidate> candidates;
    if (!options.force && slot.old.solved) candidates.push_back({slot.old.moves, "the earlier solution"});
    const size_t old_ones = candidates.size();
    if (settings.from_given)
      for (const std::string& moves : moves_for_board(settings.from, slot.level->rows))
        candidates.push_back({moves, source, true});
    if (candidates.empty()) continue;
    const size_t from_ones = candidates.size() - old_ones;
    put_level_text(*slot.level);
    level_status = read_level();
    const start_choice choice = choose_start(candidates, options.goal);
    slot.has_start = choice.found;
    slot.start = choice.best;
    given += from_ones > 0 ? 1 : 0;
    size_t from_failed = 0;
    for (const start_candidate& candidate : choice.failed) from_failed += candidate.named ? 1 : 0;
    failed += from_ones > 0 && from_failed == from_ones ? 1 : 0;
  }
  if (!settings.from_given || !(tell || failed > 0)) return;
  size_t chosen = 0;
  for (const level_slot& slot : slots) chosen += slot.chosen ? 1 : 0;
  std::string line = source + " gives solutions for " + std::to_string(given) + " of the " +
                     counted(static_cast<int64_t>(chosen), "chosen level", "chosen levels");
  if (failed > 0)
    line += "; on " + counted(static_cast<int64_t>(failed), "level", "levels") +
            " they fail the replay check and are not used";
  say(line);
}

}  // namespace

int32_t run_collection(const run_options& options, const optimise_settings& settings,
                       const std::vector<collection_level>& levels, const std::vector<int64_t>& chosen,
                       int32_t threads, int32_t jobs, int64_t started_us) {
  const bool tell = options.verbose || isatty(2);
  const std::string& name = options.solution_file;
  std::vector<level_slot> slots(levels.size());
  for (size_t k = 0; k < levels.size(); ++k) slots[k].level = &levels[k];
  for (const int64_t number : chosen) slots[static_cast<size_t>(number - 1)].chosen = true;

  // Going on where an earlier run stopped: the levels its file solves are kept.
  size_t kept = 0;
  size_t failed = 0;
  if (take_old_file(name, slots)) {
    for (const level_slot& slot : slots) {
      kept += slot.chosen && slot.old.solved ? 1 : 0;
      failed += slot.chosen && slot.old_failed ? 1 : 0;
    }
    if (tell && kept + failed > 0) {
      std::string line = quoted(name) + " already solves " + counted(static_cast<int64_t>(kept), "level", "levels") +
                         " of the " + std::to_string(chosen.size()) + " chosen";
      line += options.force      ? "; -force searches them again, and each keeps its solution when no new one is found"
              : options.optimise ? "; -optimize starts from those solutions instead of searching"
                                 : ", kept and not searched again";
      if (failed > 0)
        line += "; " + counted(static_cast<int64_t>(failed), "solution", "solutions") +
                " there failed the replay check and " + (failed == 1 ? "its level is" : "their levels are") +
                " searched again";
      say(line);
    }
  }

  if (options.optimise) choose_starts(options, settings, tell, slots);

  // The file is rewritten whole after every level, so a stop or a crash keeps every level
  // finished before it; what is written in place (a pipe, standard output) gets it once.
  const bool rewritten = !is_stream(name) && replaced_whole(name.c_str());
  std::string written_text;
  bool write_failed = false;
  auto write_now = [&] {
    const std::string text = file_text(options, slots);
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
    const bool old_kept = !slot.found.solved && slot.in_old_file && slot.old.solved;
    if (tell)
      say(heading_of(k) + " (" + level.title + "): " + ending.line +
          (old_kept ? "; the earlier solution is kept" : ""));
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
    if (report.ran && ending.code == EXIT_SOLVED) ending.line += "; " + optimised_note(report);
    return ending;
  };

  // With -optimize the levels already solved are optimised from there, not kept as they are.
  std::vector<size_t> order;
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k].chosen && (options.optimise || options.force || !slots[k].old.solved)) order.push_back(k);
  if (jobs <= 1 || order.size() <= 1) {
    for (const size_t k : order) {
      const run_ending ending = solve_slot(k);
      if (stop_signal() != 0) break;
      level_ended(k, ending, ending.code == EXIT_SOLVED ? std::string(solution_text) : "");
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
    if (!options.status) end_by_stop_signal(signal_number);
    return 128 + signal_number;
  }

  const std::string text = file_text(options, slots);
  const bool written = (rewritten && text == written_text) || write_output(name, text, true);
  size_t solved = 0;
  for (const level_slot& slot : slots)
    if (slot.chosen)
      if (const solutions_entry* entry = entry_of(slot)) solved += entry->solved ? 1 : 0;
  if (tell)
    say("solved " + std::to_string(solved) + " of " + counted(static_cast<int64_t>(chosen.size()), "level", "levels") +
        " in " + seconds_text(clock_us() - started_us) +
        (written ? (is_stream(name) ? std::string("") : ", written to " + quoted(name))
                 : std::string(", but the solutions were not written")));
  if (!written) return EXIT_USAGE;
  return solved == chosen.size() ? EXIT_SOLVED : EXIT_NOT_FOUND;
}
