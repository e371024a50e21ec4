/*
 * Turns a walked command line into one run_options record, and reads the numeric values of -jobs,
 * -memory and -cores. read_run_options first walks and checks the arguments, then settles help,
 * version and usage errors, each of which returns early with the later fields still at their
 * defaults. What cannot be guessed (files, -level, -optimize, -from) ends in a usage error. A bad
 * time or count instead falls back to a usable value and leaves a line in hints. No state is
 * shared between calls.
 */
#include "run/options/run_options.h"

#include "base/messages.h"
#include "base/stream_names.h"
#include "run/options/argument_check.h"
#include "run/options/option_walk.h"

namespace {

constexpr int32_t MOST_JOBS = 256;
constexpr int32_t MOST_CORES = 256;
constexpr int32_t CORES_WHEN_UNREAD = 2;  // the pair

// -optimize and -from; "" or the usage error's line. Each asks for something the run
// cannot guess, so a value that cannot be used stops the run rather than falling back.
std::string read_optimise_options(const program_options& walked, run_options& options) {
  const char* const measures =
      "give pushes (fewest pushes, then fewest moves) or moves (fewest moves, then fewest pushes);"
      " nothing is written";
  // Tested before the given value, so a trailing -optimize stops the run even when an earlier one
  // had a valid value.
  if (walked.optimize_last) return std::string("-optimize needs a value: ") + measures;
  if (walked.optimize_given) {
    const std::string value = walked.optimize_text;
    if (value != "pushes" && value != "moves") return "-optimize " + quoted(value) + " is no measure: " + measures;
    // Set before the -from checks below, which depend on it; a later error therefore returns with
    // options partly filled, and the caller must stop on any non-empty line.
    options.optimise = true;
    options.goal = value == "pushes" ? optimiser::metric::pushes : optimiser::metric::moves;
  }
  const bool from_asked = walked.from_last || walked.from_given;
  if (from_asked && !options.optimise)
    return "-from names solutions for -optimize to start from, and -optimize is not given; nothing is"
           " written";
  if (walked.from_last || (walked.from_given && walked.from_file[0] == '\0'))
    return "-from needs a file: one line of moves, or a solutions file; nothing is written";
  // Standard input can be consumed only once, so the level and the solutions cannot both come from
  // it.
  if (walked.from_given && is_stream(walked.from_file) && is_stream(walked.level_file))
    return "-from - and -in - would both read standard input; nothing is written";
  options.from_file = walked.from_given ? walked.from_file : "";
  return "";
}

}  // namespace

int32_t parse_jobs(const char* text, std::string& hint) {
  hint.clear();
  int64_t value = 0;
  const char* p = text;
  // The value stops growing once it passes the limit, so no digit string can overflow it, while p
  // still moves on to find a stray character at the end: 99999 stops at 999, and is then read as
  // 256.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value <= MOST_JOBS) value = value * 10 + (*p - '0');
  // Catches an empty text, a sign or space in front, anything after the digits, and zero in any
  // length, such as 000.
  if (p == text || *p != '\0' || value == 0) {
    hint = "-jobs " + quoted(text) + " is no whole number from 1; 1 level runs at a time";
    return 1;
  }
  if (value > MOST_JOBS) {
    hint = std::string("-jobs ") + text + " is read as " + std::to_string(MOST_JOBS);
    return MOST_JOBS;
  }
  return static_cast<int32_t>(value);
}

size_t parse_memory(const char* text, std::string& hint) {
  hint.clear();
  // Far more than any machine has, and far from the size's limit.
  constexpr uint64_t MOST_MEGABYTES = uint64_t{1} << 40;
  uint64_t value = 0;
  const char* p = text;
  // Growth ends just past the cap, at no more than about ten times 2^40, which is far inside 64
  // bits.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value <= MOST_MEGABYTES) value = value * 10 + static_cast<uint64_t>(*p - '0');
  if (p == text || *p != '\0' || value == 0) {
    hint = "-memory " + quoted(text) + " is no whole number of megabytes from 1; the memory free bounds the run";
    return 0;
  }
  if (value > MOST_MEGABYTES) value = MOST_MEGABYTES;
  // 1500 gives 1,500,000,000 bytes. The capped product is about 1.1 * 10^18, which a 64-bit size_t
  // holds.
  return static_cast<size_t>(value) * 1000 * 1000;
}

run_options read_run_options(int argc, char** argv) {
  using request_t = run_options::request_t;
  run_options options;
  const program_options walked = walk_options(argc, argv);
  const argument_check check = check_arguments(argc, argv, walked);
  if (check.request == argument_request::help) {
    options.request = request_t::help;
    return options;
  }
  if (check.request == argument_request::version) {
    options.request = request_t::version;
    return options;
  }
  // Copied ahead of the usage return, so that a caller who asked for -status still has it honoured
  // on that error.
  options.status = walked.status;
  if (check.request == argument_request::usage) {
    options.request = request_t::usage_error;
    options.usage_text = true;
    return options;
  }
  // Stored before the checks below, because a missing file returns without a usage_line and relies
  // on these.
  options.slips = check.slips;
  options.level_file = walked.level_file;
  options.solution_file = walked.solution_file;
  options.force = walked.force;
  options.verbose = walked.verbose;
  options.status = walked.status;

  // The slips have said what is missing.
  if (options.level_file.empty() || options.solution_file.empty()) {
    options.request = request_t::usage_error;
    return options;
  }
  // With -status a caller counts on the exit code, so a slip of the line must not turn into
  // a run it did not mean: --time 5 searching 600 s, -out -time 5 writing a file named
  // -time, or -level 3 7 solving level 3 alone.
  if (!check.error_with_status.empty() && options.status) {
    options.request = request_t::usage_error;
    options.usage_line = check.error_with_status;
    return options;
  }
  if (walked.level_given) {
    options.level_text = walked.level_choice;
    options.levels = parse_level_selection(options.level_text);
    if (options.levels.kind == level_selection::invalid) {
      options.request = request_t::usage_error;
      options.usage_line = "-level " + quoted(options.level_text) + " is no level" +
                           (options.levels.why.empty() ? "" : " (" + options.levels.why + ")") +
                           ": give a number from 1 (the levels of the file in order), a list of"
                           " numbers and ranges such as 3-7 or 1-20,25, or all; nothing is written";
      return options;
    }
  }

  // Runs ahead of the values that have fallbacks, so a usage error from here carries no hints.
  if (const std::string error = read_optimise_options(walked, options); !error.empty()) {
    options.request = request_t::usage_error;
    options.usage_line = error;
    return options;
  }

  options.time_limit = parse_time_limit(walked.time_text);
  if (walked.time_given) {
    if (const std::string hint = time_hint(walked.time_text); !hint.empty()) options.hints.push_back(hint);
  }
  options.cores_given = walked.cores_given;
  // Without the option the default of the record stands and no hint is made.
  if (options.cores_given) {
    std::string hint;
    options.cores = parse_cores(walked.cores_text, hint);
    if (!hint.empty()) options.hints.push_back(hint);
  }
  options.jobs_given = walked.jobs_given;
  if (options.jobs_given) {
    std::string hint;
    options.jobs = parse_jobs(walked.jobs_text, hint);
    if (!hint.empty()) options.hints.push_back(hint);
  }
  if (walked.memory_given) {
    std::string hint;
    options.memory_bytes = parse_memory(walked.memory_text, hint);
    if (!hint.empty()) options.hints.push_back(hint);
  }
  return options;
}

int32_t parse_cores(const char* text, std::string& hint) {
  hint.clear();
  int64_t value = 0;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value <= MOST_CORES) value = value * 10 + (*p - '0');
  // Same digit rules as parse_jobs, but the fallback is 2 instead of 1: 0, 4x and -3 all give 2,
  // while 300 gives 256.
  if (p == text || *p != '\0' || value == 0) {
    hint = std::string("-cores '") + text + "' is no whole number from 1; 2 are used";
    return CORES_WHEN_UNREAD;
  }
  if (value > MOST_CORES) {
    hint = std::string("-cores ") + text + " is read as " + std::to_string(MOST_CORES);
    return MOST_CORES;
  }
  return static_cast<int32_t>(value);
}
