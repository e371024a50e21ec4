#include "run/files/run_plan.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/messages.h"
#include "base/stream_names.h"
#include "board/board_model.h"
#include "run/files/held_output.h"
#include "run/files/level_input.h"
#include "run/files/level_starts.h"
#include "run/options/level_selection.h"

namespace {

// The numbers of the levels -level chooses out of the `count` the file holds, sorted and
// each once; none when a range reaches past the last level.
std::vector<int64_t> chosen_levels(const level_selection& selection, int64_t count) {
  std::vector<int64_t> numbers;
  if (selection.kind == level_selection::all) {
    for (int64_t n = 1; n <= count; ++n) numbers.push_back(n);
    return numbers;
  }
  for (const auto& [first, last] : selection.ranges) {
    if (last > count) return {};
    for (int64_t n = first; n <= last; ++n) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

// A collection given without -level: its first level is solved, and a person is told of
// the others and how to pick them.
std::string other_levels_line(const std::string& name) {
  std::string text;
  bool cut = false;
  if (read_collection_file(name, text, cut) != 0) return "";
  const size_t count = split_collection(text).size();
  if (count < 2) return "";
  return quoted(name) + " holds " + std::to_string(count) +
         " levels and this run solves the first; -level N, a list such as -level 3-7, or"
         " -level all picks others";
}

}  // namespace

std::string read_plan(const run_options& options, run_plan& plan) {
  const bool whole_file = options.levels.kind != level_selection::none;
  // A person at a terminal is told that the level is awaited, and how to end it.
  if (is_stream(options.level_file) && isatty(0) && (options.verbose || isatty(2)))
    say(std::string("reading the ") + (whole_file ? "levels" : "level") +
        " from standard input; end it with Ctrl-D");
  int error = 0;
  std::string text;
  if (!whole_file) {
    error = read_level_file(options.level_file, plan.text_cut);
  } else {
    bool cut = false;
    error = read_collection_file(options.level_file, text, cut);
    if (cut)
      say("only the first " + std::to_string(COLLECTION_TEXT_BYTES >> 20) + " MiB of " +
          level_source(options.level_file) + " are read");
  }
  if (error)
    return (is_stream(options.level_file) ? std::string("cannot read the level from standard input")
                                          : "cannot open the level file " + quoted(options.level_file)) +
           ": " + std::strerror(error);
  if (!whole_file) {
    if (!is_stream(options.level_file) && (options.verbose || isatty(2)))
      plan.other_levels = other_levels_line(options.level_file);
    return "";
  }
  plan.levels = split_collection(text);
  const int64_t count = static_cast<int64_t>(plan.levels.size());
  plan.chosen = chosen_levels(options.levels, count);
  if (count == 0 || plan.chosen.empty())
    return "-level " + options.level_text + ": " + level_source(options.level_file) +
           (count == 0 ? std::string(" holds no level (no board lines)")
                       : " holds " + counted(count, "level", "levels")) +
           "; nothing is written";
  plan.kind = options.levels.kind == level_selection::one ? run_plan::one_of_collection
                                                          : run_plan::collection;
  if (plan.kind == run_plan::one_of_collection) {
    plan.index = static_cast<size_t>(plan.chosen[0] - 1);
    const collection_level& level = plan.levels[plan.index];
    put_level_text(level);
    plan.text_cut = level_reader_text(level).size() > static_cast<size_t>(LEVEL_TEXT_BYTES);
  }
  return "";
}

std::string plan_output(const run_options& options, const optimise_settings& settings, run_plan& plan) {
  const bool tell = options.verbose || isatty(2);
  const held_output held = read_held_output(options.solution_file);
  if (plan.kind == run_plan::collection) {
    if (std::string refusal =
            plan_collection_output(options, held, plan.levels, plan.chosen, tell, plan.held, plan.notes);
        !refusal.empty())
      return refusal;
    if (options.optimise) choose_collection_starts(options, settings, plan.levels, tell, plan.held, plan.notes);
    return "";
  }
  // A level file's level is its collection alone, so that its entry in a solutions file is
  // found by its board as a collection's is.
  if (plan.kind == run_plan::level_file) {
    std::vector<collection_level> read = split_collection(level_text);
    if (!read.empty()) plan.levels.push_back(std::move(read[0]));
  }
  // What -out holds is settled before the search: a solutions file of another collection
  // is refused at once, not after the whole time limit.
  plan.output = plan_single_output(options.solution_file, held, options.level_file, plan.levels,
                                   plan.levels.empty() ? 0 : plan.index, options.force);
  if (plan.output.how == single_output::way::refuse) return plan.output.refusal;
  // The file's solution counts only when it solves the level as read.
  level_status = read_level();
  plan.has_earlier = plan.output.has_earlier && put_solution_text(plan.output.earlier);
  if (options.optimise)
    choose_single_start(options, settings, tell, plan.output.has_earlier ? &plan.output.earlier : nullptr,
                        plan.has_start, plan.start, plan.notes);
  return "";
}
