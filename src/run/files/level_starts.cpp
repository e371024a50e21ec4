/*
 * Gathers the solutions on offer for a level, those of -from and the one an earlier run left, lets
 * choose_start pick among them, and words the notes on those that fail. The level is read into the
 * reader's globals before the choice, as choose_start is handed the moves and the measure but no
 * level. A single level gets a line for each failure reported, a collection one line that sums up
 * all its levels.
 */
#include "run/files/level_starts.h"

#include <cstddef>
#include <cstdint>

#include "base/messages.h"
#include "base/status_codes.h"
#include "base/stream_names.h"
#include "board/board_model.h"
#include "run/files/level_input.h"

void choose_single_start(const run_options& options, const optimise_settings& settings, bool tell,
                         const std::string* earlier, bool& has_start, start_candidate& start,
                         std::vector<std::string>& notes) {
  has_start = false;
  level_status = read_level();
  // A rejected level has its own line to say; no solution could solve it.
  if (level_status != STATUS_OK && level_status != STATUS_TOO_MANY_BOXES) return;
  const std::vector<std::string> rows = level_file_rows(level_text);
  std::vector<start_candidate> candidates;
  std::vector<std::string> lines;  // each ends with whether the level is searched
  if (settings.from_given) {
    const std::string source = "-from " + level_source(settings.from.name);
    for (const std::string& moves : moves_for_board(settings.from, rows)) candidates.push_back({moves, source, true});
    if (candidates.empty()) lines.push_back(source + " holds no solution for this level's board");
  }
  if (!options.force && earlier) candidates.push_back({*earlier, "the solution in " + quoted(options.solution_file)});
  const start_choice choice = choose_start(candidates, options.goal);
  for (const start_candidate& failed : choice.failed) {
    if (!tell && !failed.named) continue;
    const std::string ended = failed.named ? where_moves_end(settings.from, rows) : "";
    lines.push_back(failed.source + " does not solve this level (it failed the replay check" +
                    (ended.empty() ? "" : "; " + ended) + ")");
  }
  // Only the last line says that the level is searched, and only when no candidate was found to
  // work, so that two failures do not say it twice.
  for (size_t i = 0; i < lines.size(); ++i)
    notes.push_back(lines[i] + (i + 1 == lines.size() && !choice.found ? "; the level is searched" : ""));
  has_start = choice.found;
  // Set even when nothing was found, so has_start must be tested before start is used.
  start = choice.best;
}

void choose_collection_starts(const run_options& options, const optimise_settings& settings,
                              const std::vector<collection_level>& levels, bool tell, collection_output& output,
                              std::vector<std::string>& notes) {
  const std::string source = "-from " + level_source(settings.from.name);
  size_t given = 0;
  size_t failed = 0;
  for (size_t k = 0; k < levels.size(); ++k) {
    planned_level& level = output.levels[k];
    if (!level.chosen) continue;
    std::vector<start_candidate> candidates;
    if (!options.force && level.old.solved) candidates.push_back({level.old.moves, "the earlier solution"});
    // The earlier solution goes in first, so the size at this point separates it from those of
    // -from.
    const size_t old_ones = candidates.size();
    if (settings.from_given)
      for (const std::string& moves : moves_for_board(settings.from, levels[k].rows))
        candidates.push_back({moves, source, true});
    if (candidates.empty()) continue;
    const size_t from_ones = candidates.size() - old_ones;
    // This overwrites level_text and the reader's globals for each level with candidates; after
    // the loop they hold the last such level.
    put_level_text(levels[k]);
    level_status = read_level();
    const start_choice choice = choose_start(candidates, options.goal);
    level.has_start = choice.found;
    level.start = choice.best;
    given += from_ones > 0 ? 1 : 0;
    size_t from_failed = 0;
    for (const start_candidate& candidate : choice.failed) from_failed += candidate.named ? 1 : 0;
    // A level counts as failed when all its solutions from -from fail: 3 of 3 counts, 2 of 3 does
    // not. It is still among those given.
    failed += from_ones > 0 && from_failed == from_ones ? 1 : 0;
  }
  // Failures are told even without tell; a -from that worked is mentioned only with it.
  if (!settings.from_given || !(tell || failed > 0)) return;
  size_t chosen = 0;
  for (const planned_level& level : output.levels) chosen += level.chosen ? 1 : 0;
  std::string line = source + " gives solutions for " + std::to_string(given) + " of the " +
                     counted(static_cast<int64_t>(chosen), "chosen level", "chosen levels");
  if (failed > 0)
    line += "; on " + counted(static_cast<int64_t>(failed), "level", "levels") +
            " they fail the replay check and are not used";
  notes.push_back(line);
}
