#pragma once
#include <cstdint>
#include <ostream>

#include "thread_a/common/corral_test.h"

// How gtest shows thread A's result types in a failure: the enumerator's name and its code.

namespace thread_a {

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

}  // namespace thread_a
