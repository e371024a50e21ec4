#include "board/matching_test.h"

#include <bit>
#include <cstdint>
#include <cstring>

// Hall-condition test: a group of g open rows (or columns) whose entries are identical can
// be matched only if they share at least g open partners; when they share exactly g, those
// partners are theirs and leave the test. Only lines with at most half as many partners as
// there are open rows are examined, which keeps the test cheap; it never proves a matching.
//
// Nearly every matrix holds only 0 and 1: then each line is one 64-bit word, a count of
// open partners one popcount and a comparison of two lines one xor, and the passes take
// the same steps as over the entries. Other values compare by value, over the entries.

namespace {

using line = uint64_t;

line bit(int32_t i) { return line{1} << i; }

// Without a popcount instruction std::popcount calls a library function; the bit-sliced
// count inline is faster than that call.
int32_t ones(line x) {
#ifdef __POPCNT__
  return std::popcount(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return static_cast<int32_t>((x * 0x0101010101010101ull) >> 56);
#endif
}

// Up to this many lines the columns are gathered bit by bit rather than transposed.
constexpr int32_t SMALL_LINES = 16;

// Bit j of a[i] becomes bit i of a[j]: swaps of ever smaller blocks.
void transpose(line* a) {
  line mask = 0x00000000ffffffffull;
  for (int32_t j = 32; j != 0; j >>= 1, mask ^= mask << j) {
    for (int32_t k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const line t = ((a[k] >> j) ^ a[k | j]) & mask;
      a[k | j] ^= t;
      a[k] ^= t << j;
    }
  }
}

// The test over bit lines: rows[r] holds row r's columns, cols[c] column c's rows.
int32_t match_test_bits(int32_t* m, int32_t n, int32_t prune, const line* rows,
                        const line* cols) {
  line row_done = 0, col_done = 0;
  int32_t remaining = n;
  int32_t half = n / 2;
  bool changed;
  do {
    changed = false;

    for (int32_t j = 0; j < n; ++j) {
      if (row_done & bit(j)) continue;
      const line open = rows[j] & ~col_done;
      const int32_t k = ones(open);
      if (k == 0) return 0;
      if (k > half) continue;
      line group = bit(j);
      int32_t g = 1;
      for (int32_t r = j + 1; r < n; ++r) {
        if ((row_done & bit(r)) == 0 && ((rows[r] ^ rows[j]) & ~col_done) == 0) {
          group |= bit(r);
          ++g;
        }
      }
      if (g > k) return 0;
      if (g < k) continue;
      changed = true;
      col_done |= open;
      if (prune) {
        // Every row outside the group loses the group's columns, done rows too. The lines
        // keep them: a done column is never read again.
        for (int32_t r = 0; r < n; ++r) {
          if (group & bit(r)) continue;
          for (line o = open; o != 0; o &= o - 1) m[r * MATCH_COLUMNS + std::countr_zero(o)] = 0;
        }
      }
      row_done |= group;
      remaining -= k;
      half = remaining / 2;
    }

    for (int32_t i = 0; i < n; ++i) {
      if (col_done & bit(i)) continue;
      const line open = cols[i] & ~row_done;
      const int32_t k = ones(open);
      if (k == 0) return 0;
      if (k > half) continue;
      line group = bit(i);
      int32_t g = 1;
      for (int32_t c = i + 1; c < n; ++c) {
        if ((col_done & bit(c)) == 0 && ((cols[c] ^ cols[i]) & ~row_done) == 0) {
          group |= bit(c);
          ++g;
        }
      }
      if (g > k) return 0;
      if (g < k) continue;
      changed = true;
      row_done |= open;
      if (prune) {
        // Every column outside the group loses the group's rows, done columns too.
        for (line o = open; o != 0; o &= o - 1) {
          int32_t* const row = m + std::countr_zero(o) * MATCH_COLUMNS;
          for (int32_t c = 0; c < n; ++c)
            if ((group & bit(c)) == 0) row[c] = 0;
        }
      }
      col_done |= group;
      remaining -= k;
      half = remaining / 2;
    }
  } while (changed);
  return 1;
}

}  // namespace

int32_t match_test(int32_t* matrix, int32_t n, int32_t prune) {
  // A size outside the matrix cannot describe a matching of the rows.
  if (n < 0 || n > MATCH_COLUMNS) return 0;
  int32_t* const m = matrix;
  {
    line rows[MATCH_COLUMNS];
    uint64_t other = 0;  // a bit above the lowest in any entry, in either half of a pair
    // Pairs of entries read as one word need the low entry in the low half.
    const int32_t whole = std::endian::native == std::endian::little ? n & ~7 : 0;
    for (int32_t r = 0; r < n; ++r) {
      const int32_t* row = m + r * MATCH_COLUMNS;
      line bits = 0;
      for (int32_t c = 0; c < whole; c += 8) {
        // Eight entries in four pairs: entry c + k lands on bit k (0 or 32 + (k - 1)).
        uint64_t w[4];
        std::memcpy(w, row + c, sizeof w);
        other |= w[0] | w[1] | w[2] | w[3];
        const uint64_t x = w[0] | (w[1] << 2) | (w[2] << 4) | (w[3] << 6);
        bits |= ((x | (x >> 31)) & 0xff) << c;
      }
      for (int32_t c = whole; c < n; ++c) {
        const uint32_t v = static_cast<uint32_t>(row[c]);
        other |= v;
        bits |= static_cast<line>(v & 1u) << c;
      }
      rows[r] = bits;
    }
    if ((other & ~0x0000000100000001ull) == 0) {
      line cols[MATCH_COLUMNS];
      if (n <= SMALL_LINES) {
        // A few lines are turned bit by bit, for less than a whole transposition costs.
        for (int32_t c = 0; c < n; ++c) {
          line col = 0;
          for (int32_t r = 0; r < n; ++r) col |= ((rows[r] >> c) & 1u) << r;
          cols[c] = col;
        }
      } else {
        for (int32_t r = n; r < MATCH_COLUMNS; ++r) rows[r] = 0;
        for (int32_t c = 0; c < MATCH_COLUMNS; ++c) cols[c] = rows[c];
        transpose(cols);
      }
      return match_test_bits(m, n, prune, rows, cols);
    }
  }
  auto at = [m](int32_t r, int32_t c) -> int32_t& { return m[r * MATCH_COLUMNS + c]; };

  bool row_done[MATCH_COLUMNS] = {};
  bool col_done[MATCH_COLUMNS] = {};
  bool in_group[MATCH_COLUMNS];
  int32_t group[MATCH_COLUMNS];
  int32_t remaining = n;
  int32_t half = n / 2;

  bool changed;
  do {
    changed = false;

    for (int32_t j = 0; j < n; ++j) {
      if (row_done[j]) continue;
      const int32_t* row = &at(j, 0);
      int32_t k = 0;
      for (int32_t c = 0; c < n; ++c)
        if (!col_done[c] && row[c] != 0) ++k;
      if (k == 0) return 0;
      if (k > half) continue;
      int32_t g = 0;
      group[g++] = j;
      for (int32_t r = j + 1; r < n; ++r) {
        if (row_done[r]) continue;
        const int32_t* other = &at(r, 0);
        bool same = true;
        for (int32_t c = 0; c < n && same; ++c)
          if (!col_done[c] && other[c] != row[c]) same = false;
        if (same) group[g++] = r;
      }
      if (g > k) return 0;
      if (g < k) continue;
      changed = true;
      if (prune) {
        for (int32_t r = 0; r < n; ++r) in_group[r] = false;
        for (int32_t i = 0; i < g; ++i) in_group[group[i]] = true;
      }
      for (int32_t c = 0; c < n; ++c) {
        if (col_done[c] || row[c] == 0) continue;
        col_done[c] = true;
        if (prune)
          for (int32_t r = 0; r < n; ++r)
            if (!in_group[r]) at(r, c) = 0;
      }
      for (int32_t i = 0; i < g; ++i) row_done[group[i]] = true;
      remaining -= k;
      half = remaining / 2;
    }

    for (int32_t i = 0; i < n; ++i) {
      if (col_done[i]) continue;
      int32_t k = 0;
      for (int32_t r = 0; r < n; ++r)
        if (!row_done[r] && at(r, i) != 0) ++k;
      if (k == 0) return 0;
      if (k > half) continue;
      int32_t g = 0;
      group[g++] = i;
      for (int32_t c = i + 1; c < n; ++c) {
        if (col_done[c]) continue;
        bool same = true;
        for (int32_t r = 0; r < n && same; ++r)
          if (!row_done[r] && at(r, c) != at(r, i)) same = false;
        if (same) group[g++] = c;
      }
      if (g > k) return 0;
      if (g < k) continue;
      changed = true;
      if (prune) {
        for (int32_t c = 0; c < n; ++c) in_group[c] = false;
        for (int32_t x = 0; x < g; ++x) in_group[group[x]] = true;
      }
      for (int32_t r = 0; r < n; ++r) {
        if (row_done[r] || at(r, i) == 0) continue;
        row_done[r] = true;
        if (prune)
          for (int32_t c = 0; c < n; ++c)
            if (!in_group[c]) at(r, c) = 0;
      }
      for (int32_t x = 0; x < g; ++x) col_done[group[x]] = true;
      remaining -= k;
      half = remaining / 2;
    }
  } while (changed);
  return 1;
}

int32_t mask_match_test(const int32_t* masks, const int32_t* boxes, int32_t n) {
  // The masks hold 32 columns; more boxes than that leave some column empty.
  if (n < 0 || n > 32) return 0;
  int32_t local[32 * MATCH_COLUMNS];
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = static_cast<uint32_t>(masks[boxes[i]]);
    int32_t* row = &local[i * MATCH_COLUMNS];
    for (int32_t k = 0; k < n; ++k) row[k] = static_cast<int32_t>((v >> k) & 1u);
  }
  return match_test(local, n, 0);
}
