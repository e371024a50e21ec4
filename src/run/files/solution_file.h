#pragma once
#include <string>

// True when the two names are the same path or two paths to one file (same device and
// inode), so writing the one would overwrite the other.
bool names_same_file(const char* a, const char* b);

// Why a solution file of this name cannot be written, as far as can be told before the
// run, or "" when nothing stands in the way: its folder is missing, is no folder or may not
// be written, or the name is a folder or a file that may not be written.
std::string solution_file_problem(const char* name);

// The file a write through this name changes: a symbolic link is followed to its target,
// so that the link stays a link, as when the file is opened for writing.
std::string written_path(const char* name);

// The file the run's lock is taken on (see output_lock.h): the file that -out names, when it
// is replaced whole; "" for a stream or what is written in place.
std::string lock_path_of(const std::string& name);

// Puts the text into the file whole. A regular file (or a new one) is written as a
// temporary file in the same folder and renamed over it, so a reader sees the old file or
// the new one and never a part, and a failed write leaves the old file as it was. A device
// or pipe, and the file that standard output or standard error goes to, are written in
// place: the stream's own descriptor is written, so what it already holds stays before the
// text. Returns "" or what went wrong.
std::string write_file_whole(const char* name, const char* text);

// True when write_file_whole puts a new file in place of this name (a regular file, or
// none yet), so that writing it again replaces what was written before; false for what is
// written in place, after what it holds.
bool replaced_whole(const char* name);

// Writes the whole text to an open descriptor (standard output for "-out -"). Returns ""
// or what went wrong.
std::string write_to_stream(int fd, const char* text);

// Puts the text into the solution file (with `solutions`, the solutions file of a
// collection run), or on standard output for "-", whole; a failure gets one line. True
// when written.
bool write_output(const std::string& name, const std::string& text, bool solutions);
