#include "run/options/level_selection.h"

#include <climits>

namespace {

bool space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Digits from `at`, held below INT32_MAX once past it: a long run of them is simply a
// level past the last. Returns false when there is no digit.
bool read_number(const std::string& text, size_t& at, int64_t& value) {
  const size_t start = at;
  value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    value = value < INT32_MAX ? value * 10 + (text[at] - '0') : value;
  return at > start;
}

void skip_space(const std::string& text, size_t& at) {
  while (at < text.size() && space(text[at])) ++at;
}

}  // namespace

level_selection parse_level_selection(const std::string& text) {
  level_selection selection;
  if (text == "all") {
    selection.kind = level_selection::all;
    return selection;
  }
  auto invalid = [&](std::string why) {
    selection.kind = level_selection::invalid;
    selection.ranges.clear();
    selection.why = std::move(why);
    return selection;
  };
  // Digits alone name one level, written as a single level's solution file; a list or a
  // range is written as a solutions file, even when it names one level.
  bool plain = !text.empty();
  for (char c : text) plain = plain && c >= '0' && c <= '9';
  // Comma-separated parts, white space around each allowed and empty parts skipped, as
  // the runner reads --levels.
  size_t at = 0;
  while (at <= text.size()) {
    skip_space(text, at);
    if (at == text.size() || text[at] == ',') {
      ++at;
      continue;
    }
    int64_t first = 0;
    if (!read_number(text, at, first)) return invalid("");
    int64_t last = first;
    skip_space(text, at);
    if (at < text.size() && text[at] == '-') {
      ++at;
      skip_space(text, at);
      if (!read_number(text, at, last)) return invalid("");
      skip_space(text, at);
    }
    if (at < text.size() && text[at] != ',') return invalid("");
    if (first == 0) return invalid("levels are counted from 1");
    if (first > last) return invalid("a range goes from the smaller number to the larger");
    selection.ranges.emplace_back(first, last);
    ++at;
  }
  if (selection.ranges.empty()) return invalid("");
  selection.kind = plain ? level_selection::one : level_selection::some;
  return selection;
}
