/*
 * Builds the text of a solutions file and recognises such a file by its first line. Both sides use
 * SOLUTIONS_FILE_MARK, so changing it makes files written earlier unrecognised.
 */
#include "run/solutions_file.h"

#include <cctype>
#include <cstring>

namespace {

bool reads_as_board_line(const std::string& line) {
  if (line.find('#') == std::string::npos) return false;
  // strchr also finds the terminating zero of its list, so a zero character in the line has to be
  // refused separately.
  for (char c : line)
    if (std::strchr(" -_.$*@+#", c) == nullptr || c == '\0') return false;
  return true;
}

}  // namespace

bool starts_with_solutions_mark(const std::string& text) {
  const std::string mark = SOLUTIONS_FILE_MARK;
  if (text.compare(0, mark.size(), mark) != 0) return false;
  const std::string rest = text.substr(mark.size());
  // The mark must fill its line: one more character after it, even a space, makes this false.
  return rest.empty() || rest[0] == '\n' || rest.rfind("\r\n", 0) == 0;
}

std::string solutions_file_text(const std::vector<std::string>& notes,
                                const std::vector<solutions_entry>& entries) {
  std::string text = std::string(SOLUTIONS_FILE_MARK) + "\n";
  for (const std::string& note : notes) text += note + "\n";
  for (const solutions_entry& entry : entries) {
    // A title that reads as a board line would join the board; as a comment it is read as
    // the title all the same.
    const std::string& title = entry.level.title;
    text += "\n" + (reads_as_board_line(title) ? "; " + title : title) + "\n";
    for (const std::string& row : entry.level.rows) text += row + "\n";
    if (entry.solved) {
      size_t pushes = 0;
      // Capital letters are pushes, so "rrUL" is headed "Solution (4/2)".
      for (char c : entry.moves) pushes += std::isupper(static_cast<unsigned char>(c)) ? 1 : 0;
      text += "\nSolution (" + std::to_string(entry.moves.size()) + "/" + std::to_string(pushes) +
              ")\n";
      // A level solved as it stands gets "Solution (0/0)" and no move line.
      if (!entry.moves.empty()) text += entry.moves + "\n";
    } else {
      text += "\nNot solved: " + entry.why + "\n";
    }
  }
  return text;
}
