#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "optimiser/solution_optimiser.h"
#include "run/options/level_selection.h"

// Everything a command line asks for, read and checked once, before any file is opened:
// what the rest of the run reads instead of the arguments.
struct run_options {
  enum class request_t { solve, help, version, usage_error } request = request_t::solve;
  // Slips of the command line, said at once; a usage error's own line, when the slips do
  // not say it already; hints on values, said once the run goes ahead.
  std::vector<std::string> slips;
  std::string usage_line;
  bool usage_text = false;  // the usage error is a call with nothing to do: the usage is shown
  std::vector<std::string> hints;

  std::string level_file;
  std::string solution_file;
  int32_t time_limit = 600;
  int32_t cores = 2;  // searches a level at once, as asked
  bool cores_given = false;
  int32_t jobs = 1;  // levels of a collection at once, as asked
  bool jobs_given = false;
  // -memory: bytes the whole run of a level may hold, all its processes together; 0 when
  // not given (the memory free bounds it).
  size_t memory_bytes = 0;
  level_selection levels;
  std::string level_text;  // the value of -level as given, for the messages
  // -optimize: the first solution is improved in the time left, by this measure.
  bool optimise = false;
  optimiser::metric goal = optimiser::metric::pushes;
  std::string from_file;  // -from: solutions to start from, "" when not given
  bool force = false;
  bool verbose = false;
  bool status = false;
};

run_options read_run_options(int argc, char** argv);

// The value of -jobs: a whole number from 1; anything else counts as 1, with a hint.
int32_t parse_jobs(const char* text, std::string& hint);

// The value of -memory in megabytes (10^6 bytes): a whole number from 1, as bytes; anything
// else counts as not given (0), with a hint.
size_t parse_memory(const char* text, std::string& hint);

// The value of -cores: a whole number from 1; what else is given counts as 2, with a line
// for standard error in `hint`.
int32_t parse_cores(const char* text, std::string& hint);

