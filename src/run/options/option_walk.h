#pragma once
#include <cstdint>
#include <string>

// Option values as given on the command line. They point into argv, so a value of any
// length is kept whole: a long name opens exactly that name, never a cut-off prefix of it.
struct program_options {
  const char* level_file = "";
  const char* solution_file = "";
  const char* time_text = "";
  bool time_given = false;  // -time has a value, which may be empty
  const char* cores_text = "";  // -cores: searches at once
  bool cores_given = false;
  const char* level_choice = "";  // -level: levels of a collection: numbers, ranges or "all"
  bool level_given = false;
  const char* jobs_text = "";  // -jobs: levels of a collection at once
  bool jobs_given = false;
  const char* memory_text = "";  // -memory: megabytes for the whole run of a level
  bool memory_given = false;
  const char* optimize_text = "";  // -optimize: what the optimiser shortens first, pushes or moves
  bool optimize_given = false;
  const char* from_file = "";  // -from: solutions to optimise from instead of searching
  bool from_given = false;
  // -optimize or -from as the last argument, with no value after it.
  bool optimize_last = false;
  bool from_last = false;
  // Switches without a value, anywhere on the line, the last argument included; a switch
  // word right after -in, -out or -time is that option's value instead.
  bool force = false;    // -force: an existing -out that is no solution file is replaced
  bool verbose = false;  // -v: the line that says how the run ended, also off a terminal
  bool status = false;   // -status: the exit code says how the run ended
};

// True for the words of the switches above.
bool is_switch(const char* arg);

// True for the words of the options that take the argument after them as their value.
bool takes_value(const char* arg);

// Walks argv[1 .. argc-2] for the options that take a value, each taking the argument
// after it;
// that argument is examined as an option in its turn, and a later occurrence wins.
program_options walk_options(int argc, char** argv);

// Seconds of the time text: leading white space, a sign, then digits up to the first
// other character (none reads 0). 0 becomes 600; values beyond the int range saturate.
int32_t parse_time_limit(const char* text);

// What a time text that is no whole number of seconds is read as, in one line for standard
// error without "pushsolve: ", or "" for a whole number (white space around it allowed):
// a fraction, an exponent, a word, 0, a lone sign, an empty value, a number past the range,
// a negative limit.
std::string time_hint(const char* text);
