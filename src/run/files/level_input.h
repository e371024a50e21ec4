#pragma once
#include <string>

#include "run/files/collection_levels.h"

// The level text the reader reads, from a file or from standard input ("-").

// Reads at most the reader's 12,000 bytes of the file into level_text, without a leading
// byte-order mark; the text ends at the first NUL or after the last byte read. What
// standard input holds beyond the limit is left unread, as the rest of a file is. Sets
// `more` when the file held more than was read. Returns 0, or the error number when the
// file cannot be opened or read.
int read_level_file(const std::string& name, bool& more);

// Reads the whole file (or standard input) for a collection, up to COLLECTION_TEXT_BYTES;
// sets `cut` when there was more. Returns 0 or the error number, as read_level_file does.
int read_collection_file(const std::string& name, std::string& text, bool& cut);

// Puts one level of a collection where the reader reads the level, at most its bytes. A
// board that a stray line breaks is rejected whole: the reader is given its title alone.
void put_level_text(const collection_level& level);

// Where the text in level_text came from, for the messages that name its lines: set with
// the text by read_level_file and put_level_text.
struct level_origin {
  bool from_collection = false;
  collection_level level;  // the level put, from a collection
  bool stream = false;     // read from standard input
  size_t bytes = 0;        // the bytes read, a byte-order mark not counted
};
const level_origin& level_text_origin();

// For the tools: the file as one level (number 0) or its level `number`, counted from 1 as
// the collection runner counts them, put where the reader reads it. False when the file
// cannot be read or holds fewer levels.
bool put_file_level(const std::string& name, long number);
