#include "base/messages.h"

#include <cmath>
#include <cstdio>

void say(const std::string& line) { std::fprintf(stderr, "pushsolve: %s\n", line.c_str()); }

std::string quoted(const std::string& text) { return "'" + text + "'"; }

std::string counted(int64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string seconds_text(int64_t microseconds) {
  const double seconds = static_cast<double>(microseconds) / 1e6;
  char text[48];
  // Below a millisecond the digits say nothing a person could use: the clock's own cost
  // and the scheduler are of that size.
  if (microseconds < 1000) return "under 1 ms";
  if (seconds >= 9.95) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
  }
  // Two significant digits: one decimal from 1 s, one more for every tenth below it.
  int decimals = 1 - static_cast<int>(std::floor(std::log10(seconds)));
  // 0.099999 rounds to 0.10, not 0.100.
  if (std::round(seconds * std::pow(10.0, decimals)) >= 100) --decimals;
  if (decimals < 1) decimals = 1;
  std::snprintf(text, sizeof text, "%.*f s", decimals, seconds);
  return text;
}
