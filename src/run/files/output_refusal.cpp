#include "run/files/output_refusal.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/messages.h"
#include "base/stream_names.h"
#include "run/files/held_output.h"
#include "run/files/solution_file.h"

namespace {

// True when writing the solution would change the level file. With a stream on either
// side only a regular file is at risk: `-in - < level` with `-out level`, or `-out -` with
// standard output appended to the level file; two names of one terminal or pipe are not.
bool solution_overwrites_level(const std::string& level, const std::string& solution) {
  if (!is_stream(level) && !is_stream(solution)) return names_same_file(level.c_str(), solution.c_str());
  struct stat a;
  struct stat b;
  const bool known = (is_stream(level) ? fstat(0, &a) : stat(level.c_str(), &a)) == 0 &&
                     (is_stream(solution) ? fstat(1, &b) : stat(solution.c_str(), &b)) == 0;
  return known && S_ISREG(a.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string output_refusal(const run_options& options) {
  if (solution_overwrites_level(options.level_file, options.solution_file))
    return std::string("-out names the level file ") +
           (is_stream(options.level_file) ? "that standard input reads" : quoted(options.level_file)) +
           " itself; nothing is written, so the level stays as it is";
  if (!options.force)
    if (std::string refusal = held_output_refusal(options.solution_file); !refusal.empty()) return refusal;
  // Found now rather than after the whole time limit, when the result would be lost.
  if (!is_stream(options.solution_file)) {
    if (const std::string problem = solution_file_problem(options.solution_file.c_str()); !problem.empty())
      return "the solution file " + quoted(options.solution_file) + " cannot be written (" + problem +
             "); nothing is searched";
  }
  return "";
}
