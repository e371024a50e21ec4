#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What -level asks for: nothing (the first level of the file, read as a level file), one
// level of a collection by its number, some of them (a list of numbers and ranges, as the
// collection runner's --levels takes them: 3-7, 1-20,25), all of them, or a value that is
// none of these.
struct level_selection {
  enum kind_t { none, one, some, all, invalid } kind = none;
  // For one and some: [first, last] ranges as given, each first <= last, numbers from 1.
  std::vector<std::pair<int64_t, int64_t>> ranges;
  std::string why;  // for invalid: what is wrong, without the value itself
};

level_selection parse_level_selection(const std::string& text);
