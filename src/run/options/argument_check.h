#pragma once
#include <string>
#include <vector>

#include "run/options/option_walk.h"

// A person's view of the command line, kept apart from the option walk: it never changes
// which files a call reads or writes, it only finds what to tell the person.
enum class argument_request { solve, help, version };

struct argument_check {
  argument_request request = argument_request::solve;
  // One line each, without "pushsolve: " and without the line end, for standard error.
  std::vector<std::string> slips;
  bool unknown_option = false;  // a word that looks like an option and is none
};

// Help and version are honoured only when the call does not name both files, so a call
// that would solve still solves. `options` is the walk of the same arguments.
argument_check check_arguments(int argc, char** argv, const program_options& options);

// The text of --help, for standard output.
const char* usage_text();

// "pushsolve VERSION", without the line end.
const char* version_text();
