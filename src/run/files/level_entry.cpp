#include "run/files/level_entry.h"

#include <cstring>

#include "base/messages.h"
#include "base/stream_names.h"
#include "run/files/board_match.h"

namespace {

// The moves of a solution line as a run wrote it; none for the out-of-memory line or an
// empty file (a run that found nothing).
bool moves_of_line(const std::string& text, std::string& moves) {
  moves.clear();
  for (const char c : text) {
    if (c == '\r' || c == '\n') continue;
    if (std::strchr("urdlURDL", c) == nullptr || c == '\0') return false;
    moves += c;
  }
  return !text.empty();
}

}  // namespace

single_output plan_single_output(const std::string& name, const held_output& held, const std::string& level_file,
                                 const std::vector<collection_level>& levels, size_t index, bool force) {
  single_output output;
  if (held.what == held_output::kind::solution_line) {
    output.has_earlier = moves_of_line(held.text, output.earlier);
    return output;
  }
  if (held.what != held_output::kind::solutions_file) return output;
  std::vector<solutions_entry> entries = read_solutions_entries(held.text);
  // The mark alone holds nothing to lose; a level of no board has no entry to be.
  if (entries.empty() && levels.empty()) return output;
  const std::vector<size_t> at = match_by_board(entries, levels);
  bool belongs = entries.empty();  // the mark alone: nothing in it to lose
  bool found = false;
  size_t place = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (at[i] == NO_LEVEL) continue;
    belongs = true;
    if (at[i] == index) {
      found = true;
      place = i;
    } else if (!found && at[i] < index) {
      place = i + 1;
    }
  }
  if (!belongs) {
    if (force) return output;  // replaced by the level's line, as -force asks
    output.how = single_output::way::refuse;
    const bool alone = levels.size() <= 1;
    const std::string boards = counted(static_cast<int64_t>(entries.size()), "board", "boards");
    output.refusal =
        "the solutions file " + quoted(name) +
        (alone ? " holds no entry of this level's board (it holds " + boards + " of other levels)"
               : " holds no level of " + level_source(level_file) + " (none of its " + boards + " is there)") +
        ", so the level's line would take the place of all it holds; it is left as it is; give another -out"
        " for this level, or add -force to replace the file";
    return output;
  }
  output.how = single_output::way::entry;
  output.at = place;
  output.put_in = !found;
  if (found && entries[place].solved) {
    output.has_earlier = true;
    output.earlier = entries[place].moves;
  }
  output.notes = read_solutions_notes(held.text);
  output.entries = std::move(entries);
  return output;
}

std::string single_output_text(const single_output& output, const solutions_entry& entry) {
  std::vector<solutions_entry> entries = output.entries;
  if (output.put_in) {
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(output.at), entry);
  } else {
    entries[output.at] = entry;
  }
  size_t solved = 0;
  for (const solutions_entry& e : entries) solved += e.solved ? 1 : 0;
  return solutions_file_text(notes_counting(output.notes, solved, entries.size()), entries);
}
