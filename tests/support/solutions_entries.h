#pragma once
#include <string>
#include <vector>

// The entries of a solutions file after its notes, read apart from the program's own
// reader: each one its title, board and what follows, starting at a blank line.
inline std::vector<std::string> entries_of(const std::string& file) {
  std::vector<std::string> entries;
  size_t at = file.find("\n\n");
  while (at != std::string::npos) {
    const size_t next = file.find("\n\n", at + 2);
    const size_t after_board = next == std::string::npos ? next : file.find("\n\n", next + 2);
    entries.push_back(file.substr(at + 2, after_board == std::string::npos ? std::string::npos
                                                                            : after_board - at - 1));
    at = after_board;
  }
  return entries;
}

// The moves of an entry's "Solution (M/P)" section, or "-" when it has none.
inline std::string moves_of(const std::string& entry) {
  const size_t title = entry.find("\nSolution (");
  if (title == std::string::npos) return "-";
  const size_t start = entry.find('\n', title + 1);
  if (start == std::string::npos) return "";
  const size_t end = entry.find('\n', start + 1);
  return entry.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}
