#pragma once
#include <cstdint>
#include <string>

// Random small rooms for the differential test: at most 8 x 8 cells inside the outer wall,
// 1 to 4 boxes, as XSB text. The same seed always gives the same text, on any platform, so
// a seed names its level. Nothing here checks the level; some texts are open, unsolvable or
// otherwise refused by a level reader, on purpose.
struct generated_level {
  std::string text;
  // Made by pulling the boxes off their goals: the pulls played backwards solve it.
  bool solvable_by_construction = false;
};

generated_level generate_level(uint64_t seed);
