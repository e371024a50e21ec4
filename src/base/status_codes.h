#pragma once
#include <cstdint>

// One result vocabulary for the whole program.
enum : int32_t {
  STATUS_BAD_LEVEL = 0,
  STATUS_OK = 1,
  STATUS_STOPPED = 3,
  STATUS_TOO_BIG = 4,
  STATUS_TOO_MANY_BOXES = 5,
  STATUS_BAD_LAYOUT = 6,
  STATUS_UNSOLVABLE = 7,
  STATUS_SOLVED = 8,
  STATUS_NO_SOLUTION = 9,
  STATUS_GAVE_UP = 10,
  STATUS_REPLAY_FAILED = 11,
};
