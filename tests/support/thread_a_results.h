/*
 * Overloads that gtest finds by argument-dependent lookup, which is why they sit in the same
 * namespace as the enums. They have to be visible where an assertion compares such a value, or
 * gtest falls back to its own way of printing it. Each writes a name followed by the numeric code
 * in brackets.
 */
#pragma once
#include <cstdint>
#include <ostream>

#include "thread_a/common/corral_test.h"
#include "thread_a/common/search_result.h"

// How gtest shows thread A's result types in a failure: the enumerator's name and its code.

namespace thread_a {

// A value outside the enumerators prints the type's name instead, so a stray 99 shows as
// "corral_answer (99)".
inline void PrintTo(corral_answer a, std::ostream* os) {
  switch (a) {
    case corral_answer::not_dead: *os << "not_dead"; break;
    case corral_answer::dead: *os << "dead"; break;
    case corral_answer::queued: *os << "queued"; break;
    case corral_answer::gave_up: *os << "gave_up"; break;
    default: *os << "corral_answer"; break;
  }
  *os << " (" << static_cast<int32_t>(a) << ")";
}

// Some names, such as node_limit and queue_empty, also occur in the enums below, so the printed
// text alone does not identify the type.
inline void PrintTo(search_result r, std::ostream* os) {
  switch (r) {
    case search_result::queue_empty: *os << "queue_empty"; break;
    case search_result::go_on: *os << "go_on"; break;
    case search_result::node_limit: *os << "node_limit"; break;
    case search_result::solved: *os << "solved"; break;
    case search_result::exhausted: *os << "exhausted"; break;
    case search_result::stopped: *os << "stopped"; break;
    default: *os << "search_result"; break;
  }
  *os << " (" << static_cast<int32_t>(r) << ")";
}

inline void PrintTo(insert_result r, std::ostream* os) {
  switch (r) {
    case insert_result::stored: *os << "stored"; break;
    case insert_result::table_full: *os << "table_full"; break;
    case insert_result::found: *os << "found"; break;
    case insert_result::node_limit: *os << "node_limit"; break;
    default: *os << "insert_result"; break;
  }
  *os << " (" << static_cast<int32_t>(r) << ")";
}

inline void PrintTo(step_result r, std::ostream* os) {
  switch (r) {
    case step_result::queue_empty: *os << "queue_empty"; break;
    case step_result::done: *os << "done"; break;
    case step_result::met: *os << "met"; break;
    case step_result::exhausted: *os << "exhausted"; break;
    default: *os << "step_result"; break;
  }
  *os << " (" << static_cast<int32_t>(r) << ")";
}

}  // namespace thread_a
