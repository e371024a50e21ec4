/*
 * Turns solved and unsolved levels into the text of a solutions file and reads such text back,
 * working on strings in memory. Writing puts the mark, the notes and the entries one after
 * another; reading takes the notes from the top and finds the entries by walking the lines between
 * the boards that split_collection returns. Writer and reader share fixed line beginnings such as
 * "Solution" and "Not solved: ", so a change to one side needs the same change on the other.
 */
#include "run/files/solutions_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/messages.h"
#include "base/program_version.h"
#include "base/stream_names.h"
#include "run/files/collection_levels.h"
#include "run/files/level_lines.h"

bool starts_with_solutions_mark(const std::string& text) {
  const std::string mark = SOLUTIONS_FILE_MARK;
  if (text.compare(0, mark.size(), mark) != 0) return false;
  const std::string rest = text.substr(mark.size());
  // The mark must be the whole line: with more text after it on the line, the answer is false.
  return rest.empty() || rest[0] == '\n' || rest.rfind("\r\n", 0) == 0;
}

namespace {

std::string solved_note(size_t solved, size_t levels) {
  return "Solved: " + std::to_string(solved) + " of " + counted(static_cast<int64_t>(levels), "level", "levels");
}

}  // namespace

std::vector<std::string> solutions_notes(const std::string& level_file, int time_limit, size_t solved, size_t levels) {
  return {":: Levels of " + level_source(level_file) + ", solved by " + version_text() + " with " +
              std::to_string(time_limit) + " s a level",
          solved_note(solved, levels)};
}

std::vector<std::string> read_solutions_notes(const std::string& text) {
  std::vector<std::string> notes;
  size_t at = text.find('\n');
  // `at` stays on the line break before the next note, so the first line is skipped whatever it
  // holds, and a text ending in that break yields no empty note.
  while (at != std::string::npos && at + 1 < text.size()) {
    size_t end = text.find('\n', at + 1);
    std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) break;
    notes.push_back(std::move(line));
    at = end;
  }
  return notes;
}

// Only the first line that begins with "Solved: " is rewritten; the other notes keep their text
// and order.
std::vector<std::string> notes_counting(std::vector<std::string> notes, size_t solved, size_t levels) {
  for (std::string& note : notes)
    if (note.rfind("Solved: ", 0) == 0) {
      note = solved_note(solved, levels);
      return notes;
    }
  notes.push_back(solved_note(solved, levels));
  return notes;
}

std::string solutions_file_text(const std::vector<std::string>& notes,
                                const std::vector<solutions_entry>& entries) {
  std::string text = std::string(SOLUTIONS_FILE_MARK) + "\n";
  for (const std::string& note : notes) text += note + "\n";
  for (const solutions_entry& entry : entries) {
    // A title that reads as a board line would join the board; as a comment it is read as
    // the title all the same.
    const std::string& title = entry.level.title;
    text += "\n" + (is_board_line(title) ? "; " + title : title) + "\n";
    for (const std::string& row : entry.level.rows) text += row + "\n";
    if (entry.solved) {
      size_t pushes = 0;
      for (char c : entry.moves) pushes += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
      text += "\nSolution (" + std::to_string(entry.moves.size()) + "/" + std::to_string(pushes) +
              ")\n";
      // A level solved with no moves gets the heading "Solution (0/0)" alone, which is enough for
      // the reader to take it as solved.
      if (!entry.moves.empty()) text += entry.moves + "\n";
    } else {
      text += "\nNot solved: " + entry.why + "\n";
    }
  }
  return text;
}

std::vector<solutions_entry> read_solutions_entries(const std::string& text) {
  // Lines as an editor counts them, the count the levels' places are given in.
  std::vector<std::string> lines(1);
  for (size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '\n' && c != '\r') {
      lines.back() += c;
      continue;
    }
    // CR LF is one break and a lone CR is one too; counting CR LF twice would shift the line
    // numbers away from the boards' places.
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    lines.emplace_back();
  }
  const std::vector<collection_level> levels = split_collection(text);
  std::vector<solutions_entry> entries;
  size_t i = 0;
  for (const collection_level& level : levels) {
    // What follows a board belongs to it, up to the next board.
    i = std::max(i, level.places.back().line);
    solutions_entry entry;
    entry.level = level;
    bool section = false;  // inside the first Solution section
    bool moves_read = false;
    for (; i < lines.size() && !is_board_line(lines[i]); ++i) {
      const std::string& line = lines[i];
      if (section) {
        // The section stays open only if this line proves to be moves, so a blank line or other
        // text closes it.
        section = false;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        bool moves = true;
        // strchr also finds the terminating zero of its string, so a zero byte has to be ruled out
        // separately.
        for (char c : line) moves = moves && std::strchr("urdlURDL \t", c) != nullptr && c != '\0';
        if (!moves) {
          entry.ended_by = line;
          entry.ended_at = i + 1;
        } else {
          section = true;
          for (char c : line)
            if (c != ' ' && c != '\t') entry.moves += c;
          continue;
        }
      }
      // Later Solution headings are passed over, so their moves are not joined to the first
      // section's.
      if (!moves_read && line.rfind("Solution", 0) == 0) {
        section = true;
        moves_read = true;
      } else if (entry.why.empty() && line.rfind("Not solved: ", 0) == 0) {
        // 12 is the length of "Not solved: ".
        entry.why = line.substr(12);
      }
    }
    // The heading decides, not the moves, which may be empty.
    entry.solved = moves_read;
    entries.push_back(std::move(entry));
  }
  return entries;
}
