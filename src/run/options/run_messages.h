#pragma once
#include <cstdint>
#include <string>

// The pieces of what a run tells a person on standard error, and where its result goes.

// "-" as the level file is standard input, as the solution file standard output.
bool is_stream(const std::string& name);

// One line on standard error, after "pushsolve: ".
void say(const std::string& line);

std::string quoted(const std::string& text);

// "'NAME'", or "standard input" for "-".
std::string level_source(const std::string& name);

// "1 move", "2 moves": the count and the word that goes with it.
std::string counted(int64_t count, const char* one, const char* many);

// Microseconds on the monotonic clock, for the times a run reports.
int64_t clock_us();

// Seconds with two significant digits below 10 s ("0.0042 s", "0.37 s", "4.2 s"), whole
// seconds from there on ("12 s"); "under 1 ms" below a millisecond.
std::string seconds_text(int64_t microseconds);
