/*
 * Pairs solution entries with collection levels by their board rows, ignoring blanks at row ends.
 * Equal boards are handed out in file order, each level at most once.
 */
#include "run/files/board_match.h"

#include <unordered_map>

namespace {

// Leading blanks stay, since they set the columns; a row of blanks alone becomes empty.
std::string trimmed(const std::string& row) {
  const size_t end = row.find_last_not_of(" \t");
  return end == std::string::npos ? std::string() : row.substr(0, end + 1);
}

// The line end after each row keeps rows "ab", "c" apart from "a", "bc".
std::string board_key(const std::vector<std::string>& rows) {
  std::string key;
  for (const std::string& row : rows) key += trimmed(row) + "\n";
  return key;
}

}  // namespace

bool same_board(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (trimmed(a[i]) != trimmed(b[i])) return false;
  return true;
}

std::vector<size_t> match_by_board(const std::vector<solutions_entry>& entries,
                                   const std::vector<collection_level>& levels) {
  // The levels of each board, in file order, the first not yet taken at the front.
  std::unordered_map<std::string, std::vector<size_t>> by_board;
  for (size_t k = 0; k < levels.size(); ++k) by_board[board_key(levels[k].rows)].push_back(k);
  std::unordered_map<std::string, size_t> taken;
  std::vector<size_t> at;
  at.reserve(entries.size());
  for (const solutions_entry& entry : entries) {
    const std::string key = board_key(entry.level.rows);
    const auto found = by_board.find(key);
    // Starts at 0 for a new key. With levels 0 and 2 alike, three such entries get 0, 2 and
    // NO_LEVEL.
    size_t& next = taken[key];
    if (found == by_board.end() || next >= found->second.size()) {
      at.push_back(NO_LEVEL);
      continue;
    }
    at.push_back(found->second[next++]);
  }
  return at;
}
