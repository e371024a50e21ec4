#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/matching_test.h"

namespace {

using Rows = std::vector<std::vector<int>>;  // each row: the columns it may take

struct Matrix {
  int32_t m[MATCH_COLUMNS * MATCH_COLUMNS];
  explicit Matrix(const Rows& rows) {
    // Junk outside the n x n square must never be read.
    for (auto& v : m) v = 7;
    const int n = int(rows.size());
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) m[r * MATCH_COLUMNS + c] = 0;
      for (int c : rows[r]) m[r * MATCH_COLUMNS + c] = 1;
    }
  }
  Rows rows(int n) const {
    Rows out(n);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (m[r * MATCH_COLUMNS + c] != 0) out[r].push_back(c);
    return out;
  }
};

struct MatchCase {
  const char* name;
  Rows rows;
  int32_t prune;
  int32_t result;
  Rows after;  // entries left when the test ends
};

// A case prints as its name, so that CTest's test names stay short and readable.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class MatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchTable, ResultAndPrunedEntries) {
  const MatchCase& mc = GetParam();
  Matrix mx(mc.rows);
  const int n = int(mc.rows.size());
  EXPECT_EQ(match_test(mx.m, n, mc.prune), mc.result);
  EXPECT_EQ(mx.rows(n), mc.after);
}

INSTANTIATE_TEST_SUITE_P(
    Match, MatchTable,
    ::testing::Values(
        MatchCase{"empty", {}, 1, 1, {}},
        MatchCase{"zero_row", {{0, 1}, {}, {1, 2}}, 0, 0, {{0, 1}, {}, {1, 2}}},
        MatchCase{"two_rows_one_column", {{0}, {0}, {1, 2}}, 0, 0, {{0}, {0}, {1, 2}}},
        MatchCase{"single_entry_untouched", {{0}}, 1, 1, {{0}}},
        MatchCase{"tight_column_prunes_its_row", {{0, 1}, {0, 1}, {0, 1, 2}}, 1, 1,
                  {{0, 1}, {0, 1}, {2}}},
        MatchCase{"no_pruning_without_flag", {{0, 1}, {0, 1}, {0, 1, 2}}, 0, 1,
                  {{0, 1}, {0, 1}, {0, 1, 2}}},
        // Assignments cascade: column 0 goes to row 0, then column 1 to row 1.
        MatchCase{"chain_prunes_to_diagonal", {{0}, {0, 1}, {0, 1, 2}}, 1, 1, {{0}, {1}, {2}}},
        // Rows 1 and 2 differ until column 0 is assigned; then both hold only column 1.
        MatchCase{"contradiction_after_assignment", {{0}, {0, 1}, {1}}, 0, 0,
                  {{0}, {0, 1}, {1}}},
        // Every row is wide; only the column pass sees columns 0 and 1 sharing row 0.
        MatchCase{"column_pass_contradiction",
                  {{0, 1, 2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5},
                   {2, 3, 4, 5}},
                  0, 0,
                  {{0, 1, 2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5}, {2, 3, 4, 5},
                   {2, 3, 4, 5}}},
        // A perfect matching exists but no line is tight: the test stays silent.
        MatchCase{"full_square_passes", {{0, 1}, {0, 1}}, 1, 1, {{0, 1}, {0, 1}}}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(MatchTest, RowsGroupOnlyWhenTheirValuesAreEqual) {
  // Rows 0..2 all need columns 0 and 1. With equal entries they form one group of three
  // on two columns; with distinct values no row or column group is ever formed.
  Rows narrow_and_wide = {{0, 1}, {0, 1}, {0, 1}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5},
                          {0, 1, 2, 3, 4, 5}};
  Matrix same(narrow_and_wide);
  EXPECT_EQ(match_test(same.m, 6, 0), 0);

  Matrix distinct(narrow_and_wide);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 2; ++c) distinct.m[r * MATCH_COLUMNS + c] = r + 1;
  for (int r = 3; r < 6; ++r)
    for (int c = 0; c < 6; ++c) distinct.m[r * MATCH_COLUMNS + c] = c + 1;
  EXPECT_EQ(match_test(distinct.m, 6, 0), 1);
}

// A matrix of 0 and 1 is tested over bit lines, any other values entry by entry. With every
// entry that is not 0 made 2 both ways must take the same steps: the same answer and the
// same entries pruned, on matrices whose rows repeat a few patterns so that groups form,
// up to the full 64 lines.
TEST(MatchTest, BitLinesAgreeWithTheEntriesOnManyMatrices) {
  uint64_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(seed >> 33);
  };
  int32_t answers[2] = {0, 0};
  int32_t pruned = 0;
  for (int32_t round = 0; round < 3000; ++round) {
    const int32_t n = round < 64 ? round + 1 : 1 + static_cast<int32_t>(next() % 64);
    const int32_t patterns = 1 + static_cast<int32_t>(next() % 6);
    const uint32_t density = 1 + next() % 6;  // of 8
    std::vector<std::vector<int32_t>> pattern(patterns, std::vector<int32_t>(n));
    for (auto& p : pattern)
      for (int32_t c = 0; c < n; ++c) p[c] = next() % 8 < density ? 1 : 0;
    Matrix ones(Rows{});
    for (int32_t r = 0; r < n; ++r) {
      const bool own = next() % 3 == 0;
      const auto& p = pattern[next() % patterns];
      for (int32_t c = 0; c < n; ++c)
        ones.m[r * MATCH_COLUMNS + c] = own ? (next() % 8 < density ? 1 : 0) : p[c];
    }
    Matrix twos = ones;
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c) twos.m[r * MATCH_COLUMNS + c] *= 2;
    const int32_t prune = round % 2;
    const Rows before = ones.rows(n);
    const int32_t a = match_test(ones.m, n, prune);
    const int32_t b = match_test(twos.m, n, prune);
    ASSERT_EQ(a, b) << "round " << round << " n " << n;
    ASSERT_EQ(ones.rows(n), twos.rows(n)) << "round " << round << " n " << n;
    ++answers[a];
    if (ones.rows(n) != before) ++pruned;
  }
  // The matrices must reach both answers and the pruning, or they test little.
  EXPECT_GT(answers[0], 100);
  EXPECT_GT(answers[1], 100);
  EXPECT_GT(pruned, 50);
}

TEST(MatchTest, FullSize) {
  Rows diag(64);
  for (int i = 0; i < 64; ++i) diag[i] = {i};
  Matrix ok(diag);
  EXPECT_EQ(match_test(ok.m, 64, 1), 1);
  diag[63] = {62};
  Matrix bad(diag);
  EXPECT_EQ(match_test(bad.m, 64, 0), 0);
}

TEST(MatchTest, SizeOutsideTheMatrixIsRejected) {
  Matrix mx(Rows{{0}});
  EXPECT_EQ(match_test(mx.m, -1, 0), 0);
  EXPECT_EQ(match_test(mx.m, 65, 0), 0);
}

TEST(MaskMatchTest, RowsComeFromTheMasksOfTheBoxCells) {
  static int32_t masks[MAX_CELLS];
  std::memset(masks, 0, sizeof masks);
  int32_t boxes[32];
  boxes[0] = 40;
  boxes[1] = 17;
  boxes[2] = 99;
  masks[40] = 0b011;
  masks[17] = 0b001;
  masks[99] = 0b100;
  EXPECT_EQ(mask_match_test(masks, boxes, 3), 1);
  // Bits at or above n are no columns: box 2 is left with none.
  masks[99] = 0b1000;
  EXPECT_EQ(mask_match_test(masks, boxes, 3), 0);
  // Two boxes that can use only goal 0.
  masks[99] = 0b100;
  masks[40] = 0b001;
  EXPECT_EQ(mask_match_test(masks, boxes, 3), 0);
  EXPECT_EQ(mask_match_test(masks, boxes, 0), 1);
  EXPECT_EQ(mask_match_test(masks, boxes, 33), 0);
  EXPECT_EQ(mask_match_test(masks, boxes, -1), 0);
}

TEST(MaskMatchTest, HighestBitIsTheLastColumn) {
  static int32_t masks[MAX_CELLS];
  std::memset(masks, 0, sizeof masks);
  int32_t boxes[32];
  for (int i = 0; i < 32; ++i) {
    boxes[i] = 100 + i;
    masks[100 + i] = static_cast<int32_t>(1u << i);
  }
  EXPECT_EQ(mask_match_test(masks, boxes, 32), 1);
  masks[100] = static_cast<int32_t>(1u << 31);
  EXPECT_EQ(mask_match_test(masks, boxes, 32), 0);
}

}  // namespace
