#pragma once
// The fixed levels of the benchmarks and the search signature, read from bench/levels.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "base/status_codes.h"
#include "board/board_model.h"

// The file's text, empty when it cannot be read.
inline std::string read_bench_level(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string bench_level_path(const std::string& name) {
  return std::string(PUSHSOLVE_SOURCE_DIR) + "/bench/levels/" + name;
}

// Puts the text into level_text and reads it; true when the level is accepted.
inline bool load_bench_level(const std::string& text) {
  std::memset(level_text, 0, sizeof level_text);
  std::memcpy(level_text, text.data(), std::min<size_t>(text.size(), LEVEL_TEXT_BYTES));
  level_status = read_level();
  return level_status == STATUS_OK;
}
