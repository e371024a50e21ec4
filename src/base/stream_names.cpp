/*
 * Recognises "-" as a stream and words a level's source for messages.
 */
#include "base/stream_names.h"

#include "base/messages.h"

bool is_stream(const std::string& name) { return name == "-"; }

std::string level_source(const std::string& name) {
  return is_stream(name) ? std::string("standard input") : quoted(name);
}
