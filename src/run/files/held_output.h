#pragma once
#include <string>

// What an existing -out holds before the run writes it, and whether the run may write over
// it: a file this program wrote may be replaced (a solutions file only as far as what it
// holds is kept); anything else, and a file that cannot be read and so may be anything,
// is left as it is unless -force is given.

struct held_output {
  enum class kind {
    nothing,         // no file yet, a stream, or what is written in place after what it holds
    solution_line,   // move letters and line ends (or nothing), or the out-of-memory line
    solutions_file,  // a collection run's file, known by its first line
    unreadable,      // a regular file that cannot be read whole
    other,           // anything else: not this program's
  } what = kind::nothing;
  std::string text;  // a solution line's or a solutions file's text
  std::string why;   // unreadable: what stands in the way
};

held_output read_held_output(const std::string& name);

// The line that refuses to write over what the name holds, or "" when the run may.
std::string held_output_refusal(const std::string& name, const held_output& held);
std::string held_output_refusal(const std::string& name);

// True when the name is a regular file that starts with the mark of a solutions file.
bool holds_solutions_file(const char* name);
