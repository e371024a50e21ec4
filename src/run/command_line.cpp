#include "run/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/move_string.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/argument_check.h"
#include "run/option_walk.h"
#include "run/solution_file.h"
#include "run/solve_driver.h"

namespace {

// A UTF-8 byte-order mark names the encoding and is no part of the text.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr size_t BYTE_ORDER_MARK_BYTES = sizeof BYTE_ORDER_MARK - 1;

// Reads at most LEVEL_TEXT_BYTES of the file into level_text, without a leading byte-order
// mark; the text ends at the first NUL or after the last byte read. Returns 0, or the error
// number when the file cannot be opened or read.
int read_level_file(const char* name) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::memset(level_text, 0, sizeof level_text);
  size_t total = 0;
  int error = 0;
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
  close(fd);
  if (total >= BYTE_ORDER_MARK_BYTES &&
      std::memcmp(level_text, BYTE_ORDER_MARK, BYTE_ORDER_MARK_BYTES) == 0) {
    total -= BYTE_ORDER_MARK_BYTES;
    std::memmove(level_text, level_text + BYTE_ORDER_MARK_BYTES, total);
  }
  level_text[total] = '\0';
  return error;
}

void say(const std::string& line) { std::fprintf(stderr, "pushsolve: %s\n", line.c_str()); }

std::string quoted(const char* text) { return std::string("'") + text + "'"; }

void write_solution_file(const char* name, const char* text) {
  const std::string error = write_file_whole(name, text);
  if (!error.empty()) say("the solution file " + quoted(name) + " was not written: " + error);
}

}  // namespace

int32_t run_program(int argc, char** argv) { return run_program_with(argc, argv, THREADS_BOTH); }

int32_t run_program_with(int argc, char** argv, int32_t threads) {
  const argument_check check = check_arguments(argc, argv);
  if (check.request == argument_request::help) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (check.request == argument_request::version) {
    std::printf("%s\n", version_text());
    return 0;
  }
  for (const std::string& slip : check.slips) say(slip);

  if (argc < 3) return 0;
  const program_options options = walk_options(argc, argv);
  if (options.level_file[0] == '\0' || options.solution_file[0] == '\0') return 0;
  if (names_same_file(options.level_file, options.solution_file)) {
    say("-out names the level file " + quoted(options.level_file) +
        " itself; nothing is written, so the level stays as it is");
    return 0;
  }
  if (!options.force && holds_other_than_solution(options.solution_file)) {
    say("the solution file " + quoted(options.solution_file) +
        " holds something other than a solution, so it is left as it is; -force replaces it");
    return 0;
  }
  // Said now rather than after the whole time limit; the file is tried again at the end,
  // in case the folder has been made meanwhile.
  const std::string problem = solution_file_problem(options.solution_file);
  if (!problem.empty())
    say("the solution file " + quoted(options.solution_file) + " cannot be written (" + problem +
        "); the search runs, but its result will be lost");

  if (!reserve_working_areas()) {
    write_solution_file(options.solution_file, "Out of memory.\n");
    return 0;
  }
  time_limit = parse_time_limit(options.time_text);

  if (const int error = read_level_file(options.level_file)) {
    say("cannot open the level file " + quoted(options.level_file) + ": " + std::strerror(error));
    release_working_areas();
    return 0;
  }
  level_status = read_level();
  solve_with(threads);
  release_working_areas();

  std::string text;
  if (run_status == STATUS_SOLVED) text = std::string(solution_text) + "\n";
  write_solution_file(options.solution_file, text.c_str());
  return 0;
}
