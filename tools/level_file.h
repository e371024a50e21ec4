#pragma once
// Reads a level file for a developer tool into level_text, as the solver does.
#include <cstdio>

#include "board/board_model.h"

inline bool read_level_file(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) {
    std::perror(path);
    return false;
  }
  const size_t got = std::fread(level_text, 1, LEVEL_TEXT_BYTES, f);
  std::fclose(f);
  level_text[got] = 0;
  return true;
}
