/*
 * Collects the command line into a program_options and explains how a -time value was read.
 * walk_options passes over the arguments twice, for switches and then for options with a value;
 * takes_value tells it, and check_arguments too, which options claim the next argument. time_hint
 * scans the text itself and compares its digits with the result of parse_time_limit, so both must
 * accept the same white space, sign and digits.
 */
#include "run/options/option_walk.h"

#include <climits>
#include <cstring>

bool is_switch(const char* arg) {
  return std::strcmp(arg, "-force") == 0 || std::strcmp(arg, "-v") == 0 ||
         std::strcmp(arg, "-status") == 0;
}

// A name added here also needs a branch in the second pass of walk_options; without it the value
// is skipped but stored nowhere.
bool takes_value(const char* arg) {
  for (const char* name : {"-in", "-out", "-time", "-cores", "-level", "-jobs", "-memory", "-optimize", "-from"})
    if (std::strcmp(arg, name) == 0) return true;
  return false;
}

program_options walk_options(int argc, char** argv) {
  program_options options;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* before = argv[i - 1];
    // The i > 1 test keeps the program's own name in argv[0] from counting as an option.
    if (i > 1 && takes_value(before)) continue;
    if (std::strcmp(arg, "-force") == 0) options.force = true;
    if (std::strcmp(arg, "-v") == 0) options.verbose = true;
    if (std::strcmp(arg, "-status") == 0) options.status = true;
  }
  // An option whose value is the point of the run is no option without it.
  if (argc > 1 && !(argc > 2 && takes_value(argv[argc - 2]))) {
    // Only a last word that is not itself a value counts: in "-out -optimize" it is the name of a
    // file.
    options.optimize_last = std::strcmp(argv[argc - 1], "-optimize") == 0;
    options.from_last = std::strcmp(argv[argc - 1], "-from") == 0;
  }
  // Values are not skipped in this pass: "-in -time 5" sets the level file to "-time" and the time
  // to "5". check_arguments follows the same rule.
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "-in") == 0) {
      options.level_file = argv[i + 1];
    } else if (std::strcmp(arg, "-out") == 0) {
      options.solution_file = argv[i + 1];
    } else if (std::strcmp(arg, "-time") == 0) {
      options.time_text = argv[i + 1];
      // Set for an empty value too, which tells it apart from an option that was not given.
      options.time_given = true;
    } else if (std::strcmp(arg, "-cores") == 0) {
      options.cores_text = argv[i + 1];
      options.cores_given = true;
    } else if (std::strcmp(arg, "-level") == 0) {
      options.level_choice = argv[i + 1];
      options.level_given = true;
    } else if (std::strcmp(arg, "-jobs") == 0) {
      options.jobs_text = argv[i + 1];
      options.jobs_given = true;
    } else if (std::strcmp(arg, "-memory") == 0) {
      options.memory_text = argv[i + 1];
      options.memory_given = true;
    } else if (std::strcmp(arg, "-optimize") == 0) {
      options.optimize_text = argv[i + 1];
      options.optimize_given = true;
    } else if (std::strcmp(arg, "-from") == 0) {
      options.from_file = argv[i + 1];
      options.from_given = true;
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
  constexpr int64_t CAP = static_cast<int64_t>(INT_MAX) + 1;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Growth stops at the first value of CAP or more, so it stays far inside 64 bits: 9999999999
    // is held there, cut to 2147483648 below and returned as 2147483647.
    if (value < CAP) value = value * 10 + (*p - '0');
  }
  if (value > CAP) value = CAP;
  int64_t signed_value = negative ? -value : value;
  if (signed_value > INT_MAX) signed_value = INT_MAX;
  if (signed_value < INT_MIN) signed_value = INT_MIN;
  if (signed_value == 0) return DEFAULT_SECONDS;
  return static_cast<int32_t>(signed_value);
}

std::string time_hint(const char* text) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  const char* p = text;
  while (space(*p)) ++p;
  if (*p == '+' || *p == '-') ++p;
  while (*p == '0') ++p;
  const char* significant = p;  // the digits after any leading zeros
  while (*p >= '0' && *p <= '9') ++p;
  const std::string digits(significant, static_cast<size_t>(p - significant));
  // Looks at the character before p because digits is empty for "000" as well as for "-", and only
  // the first of these has a digit.
  const bool any_digit = p > text && p[-1] >= '0' && p[-1] <= '9';
  while (space(*p)) ++p;
  const bool whole = any_digit && *p == '\0';
  // For 3000000000 this is 2147483647, whose digits differ from those typed, and that is how a
  // value past the range shows. The negation there is done in 64 bits because -INT_MIN does not
  // fit in 32.
  const int32_t seconds = parse_time_limit(text);
  const bool zero = digits.empty();  // no digits or only zeros: the default
  // A whole number past the int range is read as the end of the range.
  const bool past_range =
      whole && !zero && digits != std::to_string(seconds < 0 ? -static_cast<int64_t>(seconds) : seconds);
  const bool negative = seconds < 0;
  if (whole && !zero && !past_range && !negative) return "";
  // An empty value or one with white space gets quotes, so that its limits can be seen in the
  // line.
  bool plain = *text != '\0';
  for (const char* c = text; *c; ++c) plain = plain && !space(*c);
  constexpr size_t SHOWN_CHARS = 40;  // a run of thousands of digits is cut in the line
  std::string shown = text;
  // Cut before the quotes are added, so the closing one is kept.
  if (shown.size() > SHOWN_CHARS) shown = shown.substr(0, SHOWN_CHARS) + "...";
  if (!plain) shown = "'" + shown + "'";
  const std::string head = "-time " + shown + " is read as " + std::to_string(seconds) + " s";
  // The default is tested first, since "abc" or "0" fits none of the later reasons. What falls
  // through to the end is text after the digits: "1.5" is read as 1 s.
  if (zero) return head + ", the default";
  if (negative && !past_range) return head + ": a negative limit ends the search at once";
  if (past_range) return head + ", the " + (seconds < 0 ? "smallest" : "largest") + " limit there is";
  return head + ": the limit is whole seconds";
}
