// The pieces of the lines a run says: times and counts as a person reads them.
#include "base/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Messages, SecondsHaveTwoSignificantDigitsBelowTenAndWholeSecondsFromThere) {
  struct {
    int64_t microseconds;
    const char* text;
  } cases[] = {
      {0, "under 1 ms"},    {4, "under 1 ms"}, {999, "under 1 ms"}, {1000, "0.0010 s"}, {4249, "0.0042 s"},
      {37000, "0.037 s"},   {99999, "0.10 s"},  {370000, "0.37 s"}, {1000000, "1.0 s"},
      {4249999, "4.2 s"},   {9940000, "9.9 s"}, {9960000, "10 s"},  {12400000, "12 s"},
      {600000000, "600 s"},
  };
  for (auto& c : cases) EXPECT_EQ(seconds_text(c.microseconds), c.text) << c.microseconds;
}

TEST(Messages, ACountTakesTheWordThatGoesWithIt) {
  EXPECT_EQ(counted(1, "move", "moves"), "1 move");
  EXPECT_EQ(counted(0, "box", "boxes"), "0 boxes");
  EXPECT_EQ(counted(2, "box", "boxes"), "2 boxes");
}

}  // namespace
