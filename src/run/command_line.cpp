#include "run/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/move_string.h"
#include "base/resident_memory.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/argument_check.h"
#include "run/collection_levels.h"
#include "run/extra_searches.h"
#include "run/live_line.h"
#include "run/option_walk.h"
#include "run/search_count.h"
#include "run/solution_file.h"
#include "run/solutions_file.h"
#include "run/solve_driver.h"
#include "run/stop_signals.h"

namespace {

// A UTF-8 byte-order mark names the encoding and is no part of the text.
constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr size_t BYTE_ORDER_MARK_BYTES = sizeof BYTE_ORDER_MARK - 1;

// "-" as the level file is standard input, as the solution file standard output.
bool is_stream(const char* name) { return std::strcmp(name, "-") == 0; }

// Reads at most LEVEL_TEXT_BYTES of the file (or of standard input) into level_text, without
// a leading byte-order mark; the text ends at the first NUL or after the last byte read.
// What standard input holds beyond the limit is left unread, as the rest of a file is.
// Returns 0, or the error number when the file cannot be opened or read.
int read_level_file(const char* name) {
  const bool stream = is_stream(name);
  const int fd = stream ? 0 : open(name, O_RDONLY | O_CLOEXEC);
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
  if (!stream) close(fd);
  if (total >= BYTE_ORDER_MARK_BYTES &&
      std::memcmp(level_text, BYTE_ORDER_MARK, BYTE_ORDER_MARK_BYTES) == 0) {
    total -= BYTE_ORDER_MARK_BYTES;
    std::memmove(level_text, level_text + BYTE_ORDER_MARK_BYTES, total);
  }
  level_text[total] = '\0';
  return error;
}

// Reads the whole file (or standard input) for -level, up to COLLECTION_TEXT_BYTES; sets
// `cut` when there was more. Returns 0 or the error number, as read_level_file does.
int read_collection_file(const char* name, std::string& text, bool& cut) {
  const bool stream = is_stream(name);
  const int fd = stream ? 0 : open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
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

// Puts one level of a collection where the reader reads the level, at most its bytes.
void put_level_text(const collection_level& level) {
  const std::string text = level_reader_text(level);
  const size_t bytes = std::min(text.size(), static_cast<size_t>(LEVEL_TEXT_BYTES));
  std::memcpy(level_text, text.data(), bytes);
  level_text[bytes] = '\0';
}

void say(const std::string& line) { std::fprintf(stderr, "pushsolve: %s\n", line.c_str()); }

std::string quoted(const char* text) { return std::string("'") + text + "'"; }

bool write_solution_file(const char* name, const char* text) {
  if (is_stream(name)) {
    const std::string error = write_to_stream(1, text);
    if (!error.empty()) say("the solution was not written to standard output: " + error);
    return error.empty();
  }
  const std::string error = write_file_whole(name, text);
  if (!error.empty()) say("the solution file " + quoted(name) + " was not written: " + error);
  return error.empty();
}

// True when writing the solution would change the level file. With a stream on either
// side only a regular file is at risk: `-in - < level` with `-out level`, or `-out -` with
// standard output appended to the level file; two names of one terminal or pipe are not.
bool solution_overwrites_level(const char* level, const char* solution) {
  if (!is_stream(level) && !is_stream(solution)) return names_same_file(level, solution);
  struct stat a;
  struct stat b;
  const bool known = (is_stream(level) ? fstat(0, &a) : stat(level, &a)) == 0 &&
                     (is_stream(solution) ? fstat(1, &b) : stat(solution, &b)) == 0;
  return known && S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The exit codes of -status.
enum : int32_t { EXIT_SOLVED = 0, EXIT_NOT_FOUND = 1, EXIT_REJECTED = 2, EXIT_USAGE = 3 };

struct run_ending {
  std::string line;  // for standard error, without "pushsolve: "
  int32_t code;      // with -status
};
run_ending ending_of_run(int64_t elapsed_ms);

std::string seconds_text(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
  return text;
}

// Why the reader turned the level down, from what it leaves behind: the sizes and box
// counts it read, and the cell codes once the grid was copied.
std::string rejection_text(int32_t status) {
  const std::string rows = std::to_string(board_rows);
  const std::string width = std::to_string(board_width);
  switch (status) {
    case STATUS_TOO_BIG:
      if (board_rows > MAX_SIDE) return "the level is rejected: " + rows + " rows, at most 50";
      return "the level is rejected: a row reaches column " + width + ", at most 50";
    case STATUS_TOO_MANY_BOXES:
      return "the level is rejected: " + std::to_string(movable_box_count) +
             " boxes can move, at most 64";
    case STATUS_BAD_LAYOUT: {
      int32_t goals = 0;
      bool sealed_off = false;  // cells marked unreachable: the walls closed the area
      for (int32_t cell = 0; cell < cell_count; ++cell) {
        if (level_cells[cell] == CELL_OUTSIDE) sealed_off = true;
        if (level_cells[cell] != CELL_OUTSIDE && (level_cells[cell] & CELL_GOAL)) ++goals;
      }
      if (sealed_off)
        return "the level is rejected: " + std::to_string(box_count_read) +
               " boxes and a different number of goals";
      if (goals == box_count_read)
        return "the level is rejected: the walls do not close the player's area";
      return "the level is rejected: the walls do not close the player's area, or " +
             std::to_string(box_count_read) + " boxes and " + std::to_string(goals) + " goals";
    }
    default:
      if (board_rows == 0) return "the level is rejected: no board lines (lines of # @ + $ * . - _ and spaces)";
      return "the level is rejected: its board of " + rows + " rows and " + width + " columns with " +
             std::to_string(box_count_read) +
             " boxes needs at least 3 rows and 3 columns, a box, a goal and exactly one player"
             " (a line with any other character, a tab say, ends the board)";
  }
}

// How the run of the level in level_text ended, from the reader's and the driver's status.
run_ending ending_of_run(int64_t elapsed_ms) {
  std::string line;
  int32_t code = EXIT_NOT_FOUND;
  if (level_status == STATUS_UNSOLVABLE || run_status == STATUS_UNSOLVABLE) {
    line = "no solution exists: the searches proved it";
  } else if (level_status != STATUS_OK && level_status != STATUS_TOO_MANY_BOXES) {
    // More boxes than the pair takes is searched by the feature-space search alone.
    line = rejection_text(level_status);
    code = EXIT_REJECTED;
  } else if (run_status == STATUS_SOLVED) {
    const size_t moves = std::strlen(solution_text);
    size_t pushes = 0;
    for (size_t i = 0; i < moves; ++i) pushes += std::isupper(static_cast<unsigned char>(solution_text[i])) ? 1 : 0;
    line = "solved: " + std::to_string(moves) + " moves, " + std::to_string(pushes) + " pushes, " +
           seconds_text(elapsed_ms);
    code = EXIT_SOLVED;
  } else if (run_status == STATUS_REPLAY_FAILED) {
    line = "a solution was found but failed the replay check, so none is written";
  } else if (elapsed_ms + 1000 >= static_cast<int64_t>(time_limit) * 1000) {
    line = "no solution found within " + std::to_string(time_limit) + " s";
  } else {
    line = "no solution found: the searches ended after " + seconds_text(elapsed_ms) +
           " of the " + std::to_string(time_limit) + " s limit";
  }
  return {line, code};
}

// A run stopped by a signal writes nothing; it says so, and ends as the signal would have
// ended it (with -status: 128 plus the signal's number, as a shell reports it).
int32_t stopped_run(const program_options& options, int signal_number) {
  say(std::string("stopped by ") + stop_signal_name(signal_number) + "; " +
      (is_stream(options.solution_file) ? std::string("nothing is written to standard output")
                                        : "the solution file " + quoted(options.solution_file) +
                                              " is left as it was"));
  if (!options.status) end_by_stop_signal(signal_number);
  return 128 + signal_number;
}

// The whole product runs the pair and the further configurations; the developer tools
// that pick threads run those alone.
void solve_level(int32_t threads) {
  if (threads == THREADS_BOTH) {
    solve();
  } else {
    solve_with(threads);
  }
}

// -level all: every level in turn with the whole time limit, the working areas reserved
// once for all of them, and one solutions file at the end. At a terminal or with -v, a
// line per level and a summary. The exit code of -status: 0 when every level was solved,
// 1 when any was not.
int32_t solve_all_levels(const program_options& options, const std::vector<collection_level>& levels,
                         int32_t threads, bool tell, int64_t started_ms) {
  std::vector<solutions_entry> entries;
  size_t solved = 0;
  const std::string count = std::to_string(levels.size());
  for (size_t k = 0; k < levels.size(); ++k) {
    const int64_t level_started_ms = clock_ms();
    put_level_text(levels[k]);
    const std::string heading = "level " + std::to_string(k + 1) + " of " + count;
    live_line_begin(heading + ", ");
    level_status = read_level();
    solve_level(threads);
    live_line_end();
    if (stop_signal() != 0) break;
    const run_ending ending = ending_of_run(clock_ms() - level_started_ms);
    solutions_entry entry;
    entry.level = levels[k];
    entry.solved = ending.code == EXIT_SOLVED;
    if (entry.solved) {
      entry.moves = solution_text;
      ++solved;
    } else {
      entry.why = ending.line;
    }
    entries.push_back(std::move(entry));
    if (tell) say(heading + " (" + levels[k].title + "): " + ending.line);
  }
  release_working_areas();
  if (const int signal_number = stop_signal()) return stopped_run(options, signal_number);

  const std::string source =
      is_stream(options.level_file) ? std::string("standard input") : quoted(options.level_file);
  const std::vector<std::string> notes = {
      ":: Levels of " + source + ", solved by " + version_text() + " with " +
          std::to_string(time_limit) + " s a level",
      "Solved: " + std::to_string(solved) + " of " + count + " levels"};
  const bool written =
      write_solution_file(options.solution_file, solutions_file_text(notes, entries).c_str());
  reap_unstarted_searches(true);
  if (tell)
    say("solved " + std::to_string(solved) + " of " + count + " levels in " +
        seconds_text(clock_ms() - started_ms) +
        (written ? (is_stream(options.solution_file) ? std::string("")
                                                     : ", written to " + quoted(options.solution_file))
                 : std::string(", but the solutions were not written")));
  if (!written) return EXIT_USAGE;
  return solved == levels.size() ? EXIT_SOLVED : EXIT_NOT_FOUND;
}

}  // namespace

int32_t run_program(int argc, char** argv) { return run_program_with(argc, argv, THREADS_BOTH); }

int32_t run_program_with(int argc, char** argv, int32_t threads) {
  int64_t started_ms = clock_ms();
  const program_options switches = walk_options(argc, argv);
  const bool tell = switches.verbose || isatty(2);
  auto finish = [&](int32_t code) { return switches.status ? code : 0; };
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

  if (argc < 3) return finish(EXIT_USAGE);
  const program_options options = walk_options(argc, argv);
  if (options.level_file[0] == '\0' || options.solution_file[0] == '\0') return finish(EXIT_USAGE);
  const level_request choice = parse_level_choice(options);
  if (choice.kind == level_request::invalid) {
    say(std::string("-level ") + quoted(options.level_choice) +
        " is no level: give a number from 1 (the levels of the file in order) or all;"
        " nothing is written");
    return finish(EXIT_USAGE);
  }
  if (solution_overwrites_level(options.level_file, options.solution_file)) {
    say(std::string("-out names the level file ") +
        (is_stream(options.level_file) ? "that standard input reads"
                                       : quoted(options.level_file)) +
        " itself; nothing is written, so the level stays as it is");
    return finish(EXIT_USAGE);
  }
  const bool to_stream = is_stream(options.solution_file);
  if (!to_stream && !options.force && holds_other_than_solution(options.solution_file)) {
    say("the solution file " + quoted(options.solution_file) +
        " holds something other than a solution, so it is left as it is; -force replaces it");
    return finish(EXIT_USAGE);
  }
  // Said now rather than after the whole time limit; the file is tried again at the end,
  // in case the folder has been made meanwhile.
  const std::string problem = to_stream ? "" : solution_file_problem(options.solution_file);
  if (!problem.empty())
    say("the solution file " + quoted(options.solution_file) + " cannot be written (" + problem +
        "); the search runs, but its result will be lost");

  if (options.time_given) {
    if (const std::string hint = time_hint(options.time_text); !hint.empty()) say(hint);
  }
  // The memory is looked at before the areas are reserved: reserving takes none of it.
  const bool cores_given = options.cores_text[0] != '\0';
  std::string cores_hint;
  const int32_t cores_wanted = cores_given ? parse_cores(options.cores_text, cores_hint) : 2;
  if (!cores_hint.empty()) say(cores_hint);
  const search_count fit = fit_search_count(cores_wanted, usable_cpus(), available_memory_bytes());
  // The pair alone is never held back, so without -cores there is nothing to say.
  if (cores_given && !fit.why.empty()) say(fit.why);
  search_cores = fit.count;

  if (!reserve_working_areas()) {
    write_solution_file(options.solution_file, "Out of memory.\n");
    if (tell) say("out of memory: the working memory (about 3.6 GB) could not be reserved");
    return finish(EXIT_NOT_FOUND);
  }
  time_limit = parse_time_limit(options.time_text);

  // A person at a terminal is told that the level is awaited, and how to end it.
  if (is_stream(options.level_file) && isatty(0) && tell)
    say(std::string("reading the ") + (choice.kind == level_request::none ? "level" : "levels") +
        " from standard input; end it with Ctrl-D");
  std::vector<collection_level> levels;
  int error = 0;
  if (choice.kind == level_request::none) {
    error = read_level_file(options.level_file);
  } else {
    std::string text;
    bool cut = false;
    error = read_collection_file(options.level_file, text, cut);
    if (cut)
      say("only the first " + std::to_string(COLLECTION_TEXT_BYTES >> 20) + " MiB of " +
          (is_stream(options.level_file) ? std::string("standard input") : quoted(options.level_file)) +
          " are read");
    if (error == 0) levels = split_collection(text);
  }
  if (error) {
    say((is_stream(options.level_file) ? std::string("cannot read the level from standard input")
                                       : "cannot open the level file " + quoted(options.level_file)) +
        ": " + std::strerror(error));
    release_working_areas();
    return finish(EXIT_USAGE);
  }
  if (choice.kind != level_request::none) {
    const size_t count = levels.size();
    if (count == 0 || (choice.kind == level_request::one && choice.number > static_cast<int64_t>(count))) {
      const std::string file =
          is_stream(options.level_file) ? std::string("standard input") : quoted(options.level_file);
      say(std::string("-level ") + options.level_choice + ": " + file +
          (count == 0 ? std::string(" holds no level (no board lines)")
                      : " holds " + std::to_string(count) + (count == 1 ? " level" : " levels")) +
          "; nothing is written");
      release_working_areas();
      return finish(EXIT_USAGE);
    }
  }
  // The limit runs from the end of the reading; a level typed or piped slowly takes none of it.
  if (is_stream(options.level_file)) started_ms = clock_ms();
  catch_stop_signals();
  if (choice.kind == level_request::all)
    return finish(solve_all_levels(options, levels, threads, tell, started_ms));
  if (choice.kind == level_request::one) put_level_text(levels[static_cast<size_t>(choice.number - 1)]);

  live_line_begin("");
  level_status = read_level();
  solve_level(threads);
  live_line_end();
  release_working_areas();
  if (const int signal_number = stop_signal()) return finish(stopped_run(options, signal_number));

  std::string text;
  if (run_status == STATUS_SOLVED) text = std::string(solution_text) + "\n";
  const bool written = write_solution_file(options.solution_file, text.c_str());
  reap_unstarted_searches(true);

  const run_ending ending = ending_of_run(clock_ms() - started_ms);
  if (tell) say(ending.line);
  return finish(written ? ending.code : EXIT_USAGE);
}
