#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/floor_cut_map.h"
#include "board/region_fills.h"
#include "board/single_box_walks.h"
#include "support/test_support.h"

namespace {

// Many boxes, so that lifting one joins regions that blocking another cell parts again.
std::vector<std::string> crowded_rooms(std::mt19937& rng, int rows, int columns) {
  return random_rooms(rng, rows, columns, 18, 22);
}

TEST(FloorCutMap, AgreesWithFillsForEveryLiftedBox) {
  // Every answer, for every box lifted and every cell of its region blocked, is checked
  // against fills of the board so changed.
  std::mt19937 rng(5150);
  static floor_cut_map map;
  int32_t work[MAX_CELLS];
  int32_t mark[MAX_CELLS];
  int32_t piece_of[MAX_CELLS];
  int split = 0, joined = 0;
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    setup_grid(crowded_rooms(rng, 7 + round % 4, 8 + round % 5));
    const int32_t regions = map.build(board, cell_count);
    // Labels as a fill from each unlabelled cell in increasing order gives them.
    std::memset(mark, 0, sizeof mark);
    int32_t expected_regions = 0;
    for (int32_t c = 0; c < cell_count; ++c)
      if (board[c] == CELL_FLOOR && mark[c] == 0) label_fill(board, mark, c, ++expected_regions);
    ASSERT_EQ(regions, expected_regions);
    for (int32_t c = 0; c < cell_count; ++c) {
      ASSERT_EQ(map.label(c), board[c] == CELL_FLOOR ? mark[c] : 0) << c;
      if (board[c] == CELL_FLOOR && mark[c] != 0) {
        int32_t smallest = c;
        for (int32_t e = c - 1; e >= 0; --e)
          if (board[e] == CELL_FLOOR && mark[e] == mark[c]) smallest = e;
        ASSERT_EQ(map.region_zone(mark[c]), smallest);
      }
    }
    for (int32_t b = 0; b < cell_count; ++b) {
      if (board[b] != CELL_BOX) continue;
      map.lift(b);
      std::memcpy(work, board, sizeof work);
      work[b] = CELL_FLOOR;
      std::vector<int32_t> region;
      std::memset(mark, 0, sizeof mark);
      zone_fill(work, mark, b);
      for (int32_t c = 0; c < cell_count; ++c)
        if (mark[c] != 0) region.push_back(c);
      for (const int32_t x : region) {
        work[x] = CELL_WALL;
        std::memset(piece_of, 0, sizeof piece_of);
        int32_t pieces = 0;
        int32_t looked_pieces = -1;  // as sides gives it beside its answer
        for (const int32_t y : region) {
          if (y == x || piece_of[y] != 0) continue;
          std::memset(mark, 0, sizeof mark);
          const int32_t zone = zone_fill(work, mark, y);
          ++pieces;
          int32_t sides = 0;
          for (int32_t d = 0; d < 4; ++d)
            if (mark[x + dir_offset[d]] != 0) sides |= 1 << d;
          for (const int32_t c : region)
            if (mark[c] != 0) piece_of[c] = y + 1;
          // The map reads the board with only the box lifted.
          work[x] = x == b ? CELL_FLOOR : board[x];
          for (const int32_t z : region) {
            if (z == x || piece_of[z] != y + 1) continue;
            int32_t got_zone = -1;
            ASSERT_EQ(map.sides(work, x, z, &got_zone, &looked_pieces), sides) << "box " << b << " x " << x << " y " << z;
            ASSERT_EQ(got_zone, zone) << "box " << b << " x " << x << " y " << z;
          }
          work[x] = CELL_WALL;
        }
        // Whether two free cells lie in one piece, the second anywhere on the board: the
        // regions the box does not touch are pieces of their own.
        for (int32_t z = 0; z < cell_count; ++z)
          if (work[z] == CELL_FLOOR && z != x && piece_of[z] == 0) {
            std::memset(mark, 0, sizeof mark);
            zone_fill(work, mark, z);
            for (int32_t c = 0; c < cell_count; ++c)
              if (mark[c] != 0) piece_of[c] = -1 - z;
          }
        for (int32_t k = 0; k < 3; ++k) {
          const int32_t y = region[rng() % region.size()];
          if (y == x) continue;
          for (int32_t z = 0; z < cell_count; ++z) {
            if (work[z] != CELL_FLOOR || z == x) continue;
            ASSERT_EQ(map.together(x, y, z), piece_of[y] == piece_of[z]) << "box " << b << " x " << x << " y " << y << " z " << z;
          }
        }
        work[x] = x == b ? CELL_FLOOR : board[x];
        ASSERT_EQ(map.pieces(x), pieces) << "box " << b << " x " << x;
        if (looked_pieces >= 0) {
          ASSERT_EQ(looked_pieces, pieces) << "box " << b << " x " << x;
        }
        split += pieces > 1;
        joined += x != b && region.size() > 2;
      }
    }
  }
  // The boards are crowded enough that both the parted and the whole answers are met often.
  EXPECT_GT(split, 500);
  EXPECT_GT(joined, 2000);
}

// Cells from which a lone box can be pushed onto one of the targets, walls alone standing:
// pulls back from the targets.
std::vector<uint8_t> lone_box_live(const std::vector<int32_t>& targets) {
  std::vector<uint8_t> live(static_cast<size_t>(cell_count), 0);
  std::vector<int32_t> queue(targets);
  for (const int32_t t : targets) live[static_cast<size_t>(t)] = 1;
  for (size_t head = 0; head < queue.size(); ++head)
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t to = queue[head] + dir_offset[d];
      if (board[to] == CELL_WALL || board[to + dir_offset[d]] == CELL_WALL || live[static_cast<size_t>(to)]) continue;
      live[static_cast<size_t>(to)] = 1;
      queue.push_back(to);
    }
  return live;
}

TEST(FloorCutMap, WalksAsABoxsOwnCutMapDoes) {
  // push_zones_lifted gives the very entries of push_zones, for every box and player, and
  // for each the pieces that the box's own cut map counts with the box there; it leaves its
  // scratch as zero as it found it.
  std::mt19937 rng(77);
  static floor_cut_map map;
  static int32_t sides_a[MAX_CELLS], sides_b[MAX_CELLS];
  static int32_t cells_a[WALK_ENTRIES], zones_a[WALK_ENTRIES], es_a[WALK_ENTRIES], pushes_a[WALK_ENTRIES];
  static int32_t cells_b[WALK_ENTRIES], zones_b[WALK_ENTRIES], es_b[WALK_ENTRIES], pushes_b[WALK_ENTRIES];
  static int32_t pieces_b[WALK_ENTRIES];
  static const int32_t zeros[MAX_CELLS] = {};
  int walks = 0, lost = 0;
  for (int round = 0; round < 60; ++round) {
    setup_grid(crowded_rooms(rng, 8 + round % 3, 9 + round % 4));
    map.build(board, cell_count);
    std::vector<int32_t> targets;
    for (int32_t c = 0; c < cell_count; ++c)
      if (board[c] != CELL_WALL && rng() % 16 == 0) targets.push_back(c);
    const std::vector<uint8_t> live = lone_box_live(targets);
    for (int32_t b = 0; b < cell_count; ++b) {
      if (board[b] != CELL_BOX) continue;
      for (int32_t player = 0; player < cell_count; ++player) {
        if (board[player] != CELL_FLOOR) continue;
        SCOPED_TRACE(testing::Message() << "round " << round << " box " << b << " player " << player);
        const int32_t n = push_zones(board, sides_a, b, player, cells_a, zones_a, es_a, pushes_a);
        // push_zones leaves the box's own cut map of the board with the box lifted.
        std::vector<int32_t> own_pieces(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) own_pieces[static_cast<size_t>(k)] = cut_map_pieces(cells_a[k]);
        const int32_t m =
            push_zones_lifted(board, sides_b, b, player, map, cells_b, zones_b, es_b, pushes_b, pieces_b);
        ASSERT_EQ(m, n);
        for (int32_t k = 0; k < n; ++k) {
          ASSERT_EQ(cells_b[k], cells_a[k]) << k;
          ASSERT_EQ(zones_b[k], zones_a[k]) << k;
          ASSERT_EQ(es_b[k], es_a[k]) << k;
          ASSERT_EQ(pushes_b[k], pushes_a[k]) << k;
          ASSERT_EQ(pieces_b[k], own_pieces[static_cast<size_t>(k)]) << k;
        }
        ASSERT_EQ(std::memcmp(sides_b, zeros, sizeof(int32_t) * static_cast<size_t>(cell_count)), 0);
        walks += n > 2;
        // Given where a lone box can still reach a target, the walk keeps exactly the
        // entries on such cells (and the first), as they were.
        const int32_t kept = push_zones_lifted(board, sides_b, b, player, map, cells_b, zones_b, es_b, pushes_b,
                                               pieces_b, live.data());
        int32_t j = 0;
        for (int32_t k = 0; k < n; ++k) {
          if (k > 0 && !live[static_cast<size_t>(cells_a[k])]) {
            ++lost;
            continue;
          }
          ASSERT_LT(j, kept) << k;
          ASSERT_EQ(cells_b[j], cells_a[k]) << k;
          ASSERT_EQ(zones_b[j], zones_a[k]) << k;
          ASSERT_EQ(es_b[j], es_a[k]) << k;
          ASSERT_EQ(pushes_b[j], pushes_a[k]) << k;
          ASSERT_EQ(pieces_b[j], own_pieces[static_cast<size_t>(k)]) << k;
          ++j;
        }
        ASSERT_EQ(kept, j);
        ASSERT_EQ(std::memcmp(sides_b, zeros, sizeof(int32_t) * static_cast<size_t>(cell_count)), 0);
      }
    }
  }
  EXPECT_GT(walks, 1000);
  EXPECT_GT(lost, 1000);
}

}  // namespace
