#pragma once
#include <string>

// "-" as a file name: standard input where a file is read (-in, -from), standard output
// where one is written (-out).

bool is_stream(const std::string& name);

// "'NAME'", or "standard input" for "-".
std::string level_source(const std::string& name);
