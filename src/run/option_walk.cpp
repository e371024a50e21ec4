/*
 * Collects the command line into a program_options and turns the text of a time limit into
 * seconds. walk_options passes over the arguments twice, for switches and then for options with a
 * value; a repeated option keeps its last value.
 */
#include "run/option_walk.h"

#include <climits>
#include <cstring>

bool is_switch(const char* arg) {
  return std::strcmp(arg, "-force") == 0 || std::strcmp(arg, "-v") == 0 ||
         std::strcmp(arg, "-status") == 0;
}

program_options walk_options(int argc, char** argv) {
  program_options options;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* before = argv[i - 1];
    // The argument after one of these is its value: in "-out -v" the -v is a file name and does
    // not set verbose.
    if (i > 1 && (std::strcmp(before, "-in") == 0 || std::strcmp(before, "-out") == 0 ||
                  std::strcmp(before, "-time") == 0))
      continue;
    if (std::strcmp(arg, "-force") == 0) options.force = true;
    if (std::strcmp(arg, "-v") == 0) options.verbose = true;
    if (std::strcmp(arg, "-status") == 0) options.status = true;
  }
  // Stops one short of the end, so an option in last place, having no value, is passed over.
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-in") == 0) {
      options.level_file = argv[i + 1];
    } else if (std::strcmp(arg, "-out") == 0) {
      options.solution_file = argv[i + 1];
    } else if (std::strcmp(arg, "-time") == 0) {
      options.time_text = argv[i + 1];
    }
  }
  return options;
}

int32_t parse_time_limit(const char* text) {
  constexpr int32_t DEFAULT_SECONDS = 600;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Accumulate in 64 bits and stop growing once past the int range, so any run of digits
  // is well defined.
  int64_t value = 0;
  // One more than INT_MAX, so that negating it gives exactly INT_MIN.
  constexpr int64_t CAP = static_cast<int64_t>(INT_MAX) + 1;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (value < CAP) value = value * 10 + (*p - '0');
  }
  if (value > CAP) value = CAP;
  int64_t signed_value = negative ? -value : value;
  if (signed_value > INT_MAX) signed_value = INT_MAX;
  if (signed_value < INT_MIN) signed_value = INT_MIN;
  // Text without digits ends here as well, so "abc" gives 600.
  if (signed_value == 0) return DEFAULT_SECONDS;
  return static_cast<int32_t>(signed_value);
}
