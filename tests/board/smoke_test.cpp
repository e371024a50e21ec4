/*
 * Passes when the test program builds and MAX_CELLS is 2500.
 */
#include <gtest/gtest.h>
#include "board/board_model.h"
TEST(Smoke, Builds) { EXPECT_EQ(MAX_CELLS, 2500); }
