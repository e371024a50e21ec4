#pragma once
#include <string>
#include <vector>

// A person's view of the command line, kept apart from the option walk: it never changes
// which files a call reads or writes, it only finds what to tell the person.
enum class argument_request { solve, help, version };

struct argument_check {
  argument_request request = argument_request::solve;
  // One line each, without "pushsolve: " and without the line end, for standard error.
  std::vector<std::string> slips;
};

// Help and version are honoured only when the call does not name both files, so a call
// that would solve still solves.
argument_check check_arguments(int argc, char** argv);

// The text of --help, for standard output.
const char* usage_text();

// "pushsolve VERSION", without the line end.
const char* version_text();
