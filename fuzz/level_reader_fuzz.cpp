// Arbitrary bytes as a level file; for an accepted level, the bytes after the first NUL
// (which the reader never sees as text) become a move string for the replay check.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/move_string.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "run/portfolio/replay_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // As the entry point does: at most LEVEL_TEXT_BYTES bytes into a zeroed buffer, so the
  // bytes after a NUL stay in the buffer behind the end of the text.
  std::memset(level_text, 0, sizeof level_text);
  const size_t text_bytes = size < static_cast<size_t>(LEVEL_TEXT_BYTES) ? size : LEVEL_TEXT_BYTES;
  std::memcpy(level_text, data, text_bytes);
  level_status = read_level();
  if (level_status != STATUS_OK) return 0;

  const void* nul = std::memchr(data, 0, size);
  if (!nul) return 0;
  const size_t moves_from = static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) + 1;
  size_t letters = size - moves_from;
  if (letters > static_cast<size_t>(MAX_SOLUTION_LETTERS)) letters = MAX_SOLUTION_LETTERS;
  static const char LETTERS[] = "urdlURDL";
  for (size_t i = 0; i < letters; ++i) solution_text[i] = LETTERS[data[moves_from + i] & 7];
  solution_text[letters] = '\0';
  replay_check();
  return 0;
}
