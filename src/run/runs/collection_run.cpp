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
#include "run/portfolio/extra_searches.h"
#include "run/files/level_input.h"
#include "run/runs/level_jobs.h"
#include "run/runs/live_line.h"
#include "run/runs/optimise_step.h"
#include "run/runs/search_count.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/single_run.h"
#include "run/files/board_match.h"
#include "run/files/held_output.h"
#include "run/files/output_lock.h"
#include "run/files/solution_choice.h"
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

// An earlier run's solutions file, read into the slots: each entry goes to the level of the
// same board, wherever the collection now puts it; a solution counts only when it replays
// on the level. The entries of boards the collection no longer holds stay as they were.
struct old_file {
  bool read = false;     // -out is a solutions file with at least one level
  size_t matched = 0;    // its entries of this collection's boards
  size_t failed = 0;     // of those, the solved ones whose moves no longer replay
  std::vector<solutions_entry> others;  // its entries of other boards, in its order
};

old_file take_old_file(const held_output& held, std::vector<level_slot>& slots,
                       const std::vector<collection_level>& levels) {
  old_file file;
  if (held.what != held_output::kind::solutions_file) return file;
  std::vector<solutions_entry> old = read_solutions_entries(held.text);
  if (old.empty()) return file;
  file.read = true;
  const std::vector<size_t> at = match_by_board(old, levels);
  for (size_t i = 0; i < old.size(); ++i) {
    if (at[i] == NO_LEVEL) {
      file.others.push_back(std::move(old[i]));
      continue;
    }
    ++file.matched;
    level_slot& slot = slots[at[i]];
    slot.in_old_file = true;
    slot.old = std::move(old[i]);
    slot.old.level = *slot.level;
    if (slot.old.solved && !moves_solve(*slot.level, slot.old.moves)) {
      slot.old.solved = false;
      slot.old.moves.clear();
      slot.old.why = "the solution an earlier run wrote here failed the replay check";
      slot.old_failed = true;
      ++file.failed;
    }
  }
  return file;
}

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

  // Going on where an earlier run stopped: the levels its file solves are kept, found by
  // their boards; a file of another collection is not written over without -force.
  old_file old = take_old_file(read_held_output(name), slots, levels);
  if (old.read && old.matched == 0) {
    if (!options.force) {
      say("the solutions file " + quoted(name) + " holds no level of " + level_source(options.level_file) +
          " (none of its " + counted(static_cast<int64_t>(old.others.size()), "board", "boards") +
          " is there), so this run would take the place of all it holds; it is left as it is; give another -out"
          " for this collection, or add -force to replace the file");
      release_working_areas();
      return EXIT_USAGE;
    }
    old = old_file{};  // -force: the file gives way to this run's levels
  }
  if (old.read) {
    size_t kept = 0;
    size_t unsolved = 0;
    size_t missing = 0;
    for (const level_slot& slot : slots) {
      if (!slot.chosen) continue;
      kept += slot.old.solved ? 1 : 0;
      unsolved += slot.in_old_file && !slot.old.solved && !slot.old_failed ? 1 : 0;
      missing += slot.in_old_file ? 0 : 1;
    }
    size_t failed = 0;
    for (const level_slot& slot : slots) failed += slot.chosen && slot.old_failed ? 1 : 0;
    // Levels it holds that the collection no longer does are news to a person, said always.
    if (tell || !old.others.empty()) {
      const std::string of_chosen = " of the " + std::to_string(chosen.size()) + " chosen";
      std::string line = quoted(name) + (kept > 0 ? " already solves " +
                                                        counted(static_cast<int64_t>(kept), "level", "levels") + of_chosen
                                                  : " solves none" + of_chosen);
      if (kept > 0)
        line += options.force ? "; -force searches them again, and each keeps the better of its two solutions by " +
                                    measure_text(options.goal)
                : options.optimise ? "; -optimize starts from those solutions instead of searching"
                                   : ", kept and not searched again";
      if (failed > 0)
        line += "; " + counted(static_cast<int64_t>(failed), "solution", "solutions") +
                " there failed the replay check and " + (failed == 1 ? "its level is" : "their levels are") +
                " searched again";
      if (unsolved > 0)
        line += "; " + counted(static_cast<int64_t>(unsolved), "level", "levels") + " not solved there " +
                (unsolved == 1 ? "is" : "are") + " searched again";
      if (missing > 0)
        line += "; " + counted(static_cast<int64_t>(missing), "chosen level", "chosen levels") +
                " whose board is not in it " + (missing == 1 ? "is" : "are") + " searched";
      if (!old.others.empty())
        line += "; " + counted(static_cast<int64_t>(old.others.size()), "level", "levels") + " of it whose board " +
                level_source(options.level_file) + " no longer holds " + (old.others.size() == 1 ? "stays" : "stay") +
                " in it as " + (old.others.size() == 1 ? "it was" : "they were") + ", after the collection's";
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
    const std::string text = file_text(options, slots, old.others);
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

  const std::string text = file_text(options, slots, old.others);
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
