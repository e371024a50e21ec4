/*
 * Settles, before a collection is searched, what its output file already gives each level. Entries
 * read from the held text are matched to levels by board, and the moves of solved ones are
 * replayed. Matched entries move into the plan's levels and the rest into its list of others. The
 * planner then refuses with a line of text, or returns an empty string, at times after adding one
 * note that sums up the chosen levels.
 */
#include "run/files/collection_output.h"

#include <cstddef>

#include "base/messages.h"
#include "base/stream_names.h"
#include "run/files/board_match.h"
#include "run/files/solution_choice.h"
#include "run/files/solution_file.h"

namespace {

// What an earlier run's solutions file gave the levels.
struct old_file {
  bool read = false;   // -out is a solutions file with at least one level
  size_t matched = 0;  // its entries of this collection's boards
};

// Needs output.levels already sized like levels, as the matched indexes go straight into it.
// Entries are moved out of the local list only after matching, which needs all their boards.
old_file take_old_file(const held_output& held, const std::vector<collection_level>& levels,
                       collection_output& output) {
  old_file file;
  if (held.what != held_output::kind::solutions_file) return file;
  std::vector<solutions_entry> old = read_solutions_entries(held.text);
  if (old.empty()) return file;
  file.read = true;
  const std::vector<size_t> at = match_by_board(old, levels);
  for (size_t i = 0; i < old.size(); ++i) {
    if (at[i] == NO_LEVEL) {
      // The loop runs in file order, so the others keep that order too.
      output.others.push_back(std::move(old[i]));
      continue;
    }
    ++file.matched;
    planned_level& level = output.levels[at[i]];
    level.in_old_file = true;
    level.old = std::move(old[i]);
    // The entry takes on the collection's present level, so its title and places are those of the
    // collection now, not those the old file gave.
    level.old.level = levels[at[i]];
    if (level.old.solved && !moves_solve(levels[at[i]], level.old.moves)) {
      // Clearing solved keeps the level out of the kept count below, and old_failed keeps it out
      // of the unsolved one.
      level.old.solved = false;
      level.old.moves.clear();
      level.old.why = "the solution an earlier run wrote here failed the replay check";
      level.old_failed = true;
    }
  }
  return file;
}

}  // namespace

std::string plan_collection_output(const run_options& options, const held_output& held,
                                   const std::vector<collection_level>& levels, const std::vector<int64_t>& chosen,
                                   bool tell, collection_output& output, std::vector<std::string>& notes) {
  const std::string& name = options.solution_file;
  output.rewritten = !is_stream(name) && replaced_whole(name.c_str());
  output.levels.assign(levels.size(), planned_level{});
  // Chosen numbers start at 1 and must not exceed levels.size(): number 3 marks index 2.
  for (const int64_t number : chosen) output.levels[static_cast<size_t>(number - 1)].chosen = true;

  // Going on where an earlier run stopped: the levels its file solves are kept, found by
  // their boards; a file of another collection is not written over without -force.
  const old_file old = take_old_file(held, levels, output);
  // With no match, every entry went to the others, so their count in the refusal is that of the
  // whole file.
  if (old.read && old.matched == 0) {
    if (!options.force)
      return "the solutions file " + quoted(name) + " holds no level of " + level_source(options.level_file) +
             " (none of its " + counted(static_cast<int64_t>(output.others.size()), "board", "boards") +
             " is there), so this run would take the place of all it holds; it is left as it is; give another -out"
             " for this collection, or add -force to replace the file";
    output.others.clear();  // -force: the file gives way to this run's levels
    return "";
  }
  if (!old.read) return "";
  // A chosen level found in the old file adds to just one of kept, unsolved and failed. With five
  // chosen, two solved there, one failing replay, one unsolved and one absent, the counts are 2,
  // 1, 1 and 1.
  size_t kept = 0;
  size_t unsolved = 0;
  size_t missing = 0;
  size_t failed = 0;
  for (const planned_level& level : output.levels) {
    if (!level.chosen) continue;
    kept += level.old.solved ? 1 : 0;
    unsolved += level.in_old_file && !level.old.solved && !level.old_failed ? 1 : 0;
    missing += level.in_old_file ? 0 : 1;
    failed += level.old_failed ? 1 : 0;
  }
  // Levels it holds that the collection no longer does are news to a person, said always.
  if (!tell && output.others.empty()) return "";
  const std::string of_chosen = " of the " + std::to_string(chosen.size()) + " chosen";
  std::string line = quoted(name) + (kept > 0 ? " already solves " +
                                                    counted(static_cast<int64_t>(kept), "level", "levels") + of_chosen
                                              : " solves none" + of_chosen);
  // Force is tested first, so with -optimize given as well the note still tells of a new search.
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
  // This counts over the whole file, whatever levels were chosen, as these entries match none.
  if (!output.others.empty())
    line += "; " + counted(static_cast<int64_t>(output.others.size()), "level", "levels") + " of it whose board " +
            level_source(options.level_file) + " no longer holds " + (output.others.size() == 1 ? "stays" : "stay") +
            " in it as " + (output.others.size() == 1 ? "it was" : "they were") + ", after the collection's";
  notes.push_back(line);
  return "";
}
