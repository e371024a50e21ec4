#pragma once
#include <string>
#include <vector>

#include "run/options/option_walk.h"

// A person's view of the command line, kept apart from the option walk: it never changes
// which files a call reads or writes, it only finds what to tell the person.
// `usage`: a call with nothing to do (no argument but switches), answered with the usage
// on standard error.
enum class argument_request { solve, help, version, usage };

struct argument_check {
  argument_request request = argument_request::solve;
  // One line each, without "pushsolve: " and without the line end, for standard error.
  std::vector<std::string> slips;
  // The line that makes the call a usage error with -status, or "": the first unknown
  // option, option name where a value belongs, or stray argument. A caller that counts on
  // the exit code must not get a run other than the one it meant.
  std::string error_with_status;
};

// Help and version are honoured only when the call does not name both files, so a call
// that would solve still solves. `options` is the walk of the same arguments.
argument_check check_arguments(int argc, char** argv, const program_options& options);

// The text of --help, for standard output.
const char* usage_text();
