#pragma once
#include <cstdint>
#include <string>

// The pieces of what the program tells a person on standard error, shared by every layer
// of a run.

// One line on standard error, after "pushsolve: ".
void say(const std::string& line);

std::string quoted(const std::string& text);

// "1 move", "2 moves": the count and the word that goes with it.
std::string counted(int64_t count, const char* one, const char* many);

// Seconds with two significant digits below 10 s ("0.0042 s", "0.37 s", "4.2 s"), whole
// seconds from there on ("12 s"); "under 1 ms" below a millisecond.
std::string seconds_text(int64_t microseconds);
