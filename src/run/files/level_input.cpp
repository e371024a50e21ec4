/*
 * Fills level_text, the global buffer from which the reader takes its level, from a file or from
 * one level of a collection, and reads collection files into a string. Filling the buffer also
 * replaces origin, which later messages use to name lines, so the two must change together. Files
 * opened here are closed again, while standard input is left open.
 */
#include "run/files/level_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "base/stream_names.h"
#include "board/board_model.h"

namespace {

// A UTF-8 byte-order mark names the encoding and is no part of the text.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr size_t BYTE_ORDER_MARK_BYTES = sizeof BYTE_ORDER_MARK - 1;

level_origin origin;

}  // namespace

const level_origin& level_text_origin() { return origin; }

int read_level_file(const std::string& name, bool& more) {
  more = false;
  const bool stream = is_stream(name);
  const int fd = stream ? 0 : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  // When the open fails, level_text and origin keep what they held before.
  if (fd < 0) return errno;
  std::memset(level_text, 0, sizeof level_text);
  size_t total = 0;
  int error = 0;
  // read may give fewer bytes than asked for, so it is repeated until the end, the limit or an
  // error. EINTR is no failure and simply leads to another try.
  while (total < static_cast<size_t>(LEVEL_TEXT_BYTES)) {
    const ssize_t got = read(fd, level_text + total, LEVEL_TEXT_BYTES - total);
    if (got > 0) {
      total += static_cast<size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // A directory or another unreadable object counts as a file that cannot be opened.
      error = errno;
      break;
    }
  }
  // Whether a file goes on past the limit: one byte more is enough to know. Standard input
  // is left where the limit ends it.
  if (!stream && error == 0 && total == static_cast<size_t>(LEVEL_TEXT_BYTES)) {
    char next = 0;
    ssize_t got;
    do got = read(fd, &next, 1);
    while (got < 0 && errno == EINTR);
    more = got == 1;
  }
  if (!stream) close(fd);
  if (total >= BYTE_ORDER_MARK_BYTES &&
      std::memcmp(level_text, BYTE_ORDER_MARK, BYTE_ORDER_MARK_BYTES) == 0) {
    // The mark is taken off after the limit was applied, so a full read of 12,000 bytes leaves
    // 11,997. The two ranges overlap, which memmove allows and memcpy does not.
    total -= BYTE_ORDER_MARK_BYTES;
    std::memmove(level_text, level_text + BYTE_ORDER_MARK_BYTES, total);
  }
  // After a full read this is index LEVEL_TEXT_BYTES, so the array needs one byte beyond the
  // limit.
  level_text[total] = '\0';
  origin = level_origin{};
  origin.stream = stream;
  // Bytes after a NUL are counted too, so a text shorter than this shows that a NUL ended it.
  origin.bytes = total;
  return error;
}

int read_collection_file(const std::string& name, std::string& text, bool& cut) {
  const bool stream = is_stream(name);
  const int fd = stream ? 0 : open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  // Reached only once the file is open: after a failed open, text and cut stay as the caller left
  // them.
  text.clear();
  cut = false;
  int error = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got > 0) {
      text.append(buffer.data(), static_cast<size_t>(got));
      // The text ends at a NUL, so nothing after one is needed.
      if (std::memchr(buffer.data(), '\0', static_cast<size_t>(got)) != nullptr) break;
      if (text.size() > COLLECTION_TEXT_BYTES) {
        text.resize(COLLECTION_TEXT_BYTES);
        cut = true;
        break;
      }
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = errno;
      break;
    }
  }
  if (!stream) close(fd);
  return error;
}

void put_level_text(const collection_level& level) {
  // This clears the level kept from before, so the argument must not be a reference to origin's
  // own level.
  origin = level_origin{};
  origin.from_collection = true;
  // The whole level is kept even when the reader gets the title alone, because level_fault needs
  // its rows and places to name the stray line.
  origin.level = level;
  collection_level title_alone;
  title_alone.title = level.title;
  const std::string text = level_reader_text(board_broken(level) ? title_alone : level);
  origin.bytes = text.size();
  const size_t bytes = std::min(text.size(), static_cast<size_t>(LEVEL_TEXT_BYTES));
  std::memcpy(level_text, text.data(), bytes);
  level_text[bytes] = '\0';
}

bool put_file_level(const std::string& name, long number) {
  if (number <= 0) {
    bool more = false;
    return read_level_file(name, more) == 0;
  }
  std::string text;
  bool cut = false;
  if (read_collection_file(name, text, cut) != 0) return false;
  const std::vector<collection_level> levels = split_collection(text);
  if (number > static_cast<long>(levels.size())) return false;
  put_level_text(levels[static_cast<size_t>(number - 1)]);
  return true;
}
