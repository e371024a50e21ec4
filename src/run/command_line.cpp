#include "run/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/move_string.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/option_walk.h"
#include "run/solve_driver.h"

namespace {

// Reads at most LEVEL_TEXT_BYTES of the file into level_text; the text ends at the first
// NUL or after the last byte read. False when the file cannot be opened or read.
bool read_level_file(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::memset(level_text, 0, sizeof level_text);
  size_t total = 0;
  bool ok = true;
  while (total < static_cast<size_t>(LEVEL_TEXT_BYTES)) {
    const ssize_t got = read(fd, level_text + total, LEVEL_TEXT_BYTES - total);
    if (got > 0) {
      total += static_cast<size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      // A directory or another unreadable object counts as a file that cannot be opened.
      ok = false;
      break;
    }
  }
  close(fd);
  level_text[total] = '\0';
  return ok;
}

// Creates or replaces the solution file with the given text; nothing is written when it
// cannot be created.
void write_solution_file(const char* name, const char* text) {
  std::FILE* out = std::fopen(name, "w");
  if (!out) return;
  std::fputs(text, out);
  std::fclose(out);
}

}  // namespace

int32_t run_program(int argc, char** argv) {
  if (argc < 3) return 0;
  const program_options options = walk_options(argc, argv);
  if (options.level_file[0] == '\0' || options.solution_file[0] == '\0') return 0;

  if (!reserve_working_areas()) {
    write_solution_file(options.solution_file, "Out of memory.\n");
    return 0;
  }
  time_limit = parse_time_limit(options.time_text);

  if (!read_level_file(options.level_file)) {
    release_working_areas();
    return 0;
  }
  level_status = read_level();
  solve();
  release_working_areas();

  std::FILE* out = std::fopen(options.solution_file, "w");
  if (!out) return 0;
  if (run_status == STATUS_SOLVED) std::fprintf(out, "%s\n", solution_text);
  std::fclose(out);
  return 0;
}
