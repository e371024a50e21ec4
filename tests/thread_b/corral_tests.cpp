#include "thread_b/corral_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_state.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

using namespace thread_b;

namespace {

using Grid = std::vector<std::string>;

// One box in the mouth of a one-cell pocket: it can only be pushed in, where it freezes.
const Grid& kPocket = POCKET_ROWS;

class CorralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_test_reverse_arena();
    reset_tables();
    room_mode = 0;
    stop_flag = STOP_NONE;
    set_deadline_in_ms(1000 * 1000);
  }
  void TearDown() override {
    room_mode = 0;
    stop_flag = STOP_NONE;
  }

  // Lays out the grid as thread B's working board; boxes in cell order. Returns the player.
  static int32_t load(const Grid& rows) {
    setup_grid(rows);
    reverse_box_count = 0;
    for (int32_t c = 0; c < cell_count; ++c) {
      work_board[c] = board[c];
      if (board[c] == CELL_BOX) box_list[reverse_box_count++] = c;
    }
    return player_start;
  }
};

TEST_F(CorralTest, AllFloorReachableNeedsNoSubSearch) {
  const int32_t player = load({
      "#######",
      "#.    #",
      "#  $  #",
      "#@    #",
      "#######",
  });
  corral_entry sentinel{};
  corral_last = &sentinel;
  corral_box_count = -1;
  EXPECT_EQ(corral_test(cell_at(2, 3), player), corral_verdict::no_deadlock);
  EXPECT_EQ(corral_last, &sentinel);  // no position was visited
  EXPECT_EQ(corral_box_count, -1);
  EXPECT_EQ(corral_serial, 0u);
}

struct verdict_case {
  const char* name;
  Grid rows;
  int32_t room_mode;
  corral_verdict verdict;
  uint32_t serial_after;  // 0: settled by the root position alone
};

TEST_F(CorralTest, VerdictsAreFoundAndThenReused) {
  const verdict_case cases[] = {
      {"pushing the box in freezes it off a goal", kPocket, 0, corral_verdict::deadlock, 1},
      {"the fencing box already stands on a goal",
       {"#######", "#    ##", "#  ####", "#  * ##", "#  ####", "#@  .##", "#######"}, 0,
       corral_verdict::no_deadlock, 0},
      {"the box can be pushed aside, opening the pocket",
       {"#######", "#.   ##", "#   ###", "#  $ ##", "#   ###", "#@   ##", "#######"}, 0,
       corral_verdict::no_deadlock, 1},
      {"pushed onto the goal inside, the box leaves no floor fenced",
       {"#######", "#    ##", "#  ####", "#  $.##", "#  ####", "#@   ##", "#######"}, 0,
       corral_verdict::no_deadlock, 1},
      {"in room mode a box frozen even on a goal is not pushed there",
       {"#######", "#    ##", "#  ####", "#  $.##", "#  ####", "#@   ##", "#######"}, 1,
       corral_verdict::deadlock, 1},
  };
  for (const verdict_case& k : cases) {
    SCOPED_TRACE(k.name);
    reset_tables();
    room_mode = k.room_mode;
    const int32_t player = load(k.rows);
    EXPECT_EQ(corral_test(cell_at(3, 3), player), k.verdict);
    EXPECT_EQ(corral_serial, k.serial_after);
    // Asked again for the same position: the root entry answers, no new sub-search.
    EXPECT_EQ(corral_test(cell_at(3, 3), player), k.verdict);
    EXPECT_EQ(corral_serial, k.serial_after);
    EXPECT_EQ(corral_nodes, 0);
  }
}

TEST_F(CorralTest, NeighbouringRegionSearchedTogetherRevealsDeadlock) {
  // Region u (top left) alone can be opened if the player may walk through A's cell into
  // region v (top right) and push the goal box from there; with A in place it cannot, and A
  // itself can only be pushed up into v where it sticks off a goal.
  const int32_t player = load({
      "#######",
      "# .*  #",
      "#  #$##",
      "##$#  #",
      "#.  @ #",
      "#######",
  });
  EXPECT_EQ(corral_test(cell_at(3, 2), player), corral_verdict::deadlock);
  EXPECT_EQ(corral_serial, 2u);  // u alone found no deadlock; u with v did
}

TEST_F(CorralTest, RegionWithThirteenBoxesIsNotTested) {
  int32_t player = load(fence_rows(12));
  EXPECT_EQ(corral_test(cell_at(2, 1), player), corral_verdict::deadlock);
  reset_tables();
  player = load(fence_rows(13));
  EXPECT_EQ(corral_test(cell_at(2, 1), player), corral_verdict::no_deadlock);
  EXPECT_EQ(corral_serial, 0u);
}

TEST_F(CorralTest, StopFlagOrDeadlineEndsWithoutAVerdict) {
  for (bool by_flag : {true, false}) {
    SCOPED_TRACE(by_flag ? "stop flag" : "deadline");
    reset_tables();
    const int32_t player = load(kPocket);
    if (by_flag) {
      stop_flag = STOP_NOW;
    } else {
      set_deadline_in_ms(-1);
    }
    EXPECT_EQ(corral_test(cell_at(3, 3), player), corral_verdict::no_deadlock);
    stop_flag = STOP_NONE;
    set_deadline_in_ms(1000 * 1000);
    // Nothing was stored as settled, so the question is searched again and answered.
    EXPECT_EQ(corral_test(cell_at(3, 3), player), corral_verdict::deadlock);
    EXPECT_EQ(corral_serial, 2u);
  }
}

TEST_F(CorralTest, EntriesKeepThePlayerCellAndStaleOnesAreReused) {
  const int32_t player = load(kPocket);
  for (int32_t c = 0; c < cell_count; ++c) walls_only[c] = work_board[c];
  corral_boxes[0] = cell_at(3, 3);
  corral_box_count = 1;
  corral_serial = 1;
  corral_budget = 0;
  corral_nodes = 0;
  corral_top = 0;
  for (int32_t b = 0; b < CORRAL_BUCKETS; ++b) corral_heads[b] = corral_tails[b] = nullptr;

  const int32_t beside = cell_at(3, 2);
  EXPECT_EQ(corral_visit(beside), corral_visit_result::queued);
  corral_entry* first = corral_last;
  // Same region, other cell: a second entry.
  EXPECT_EQ(corral_visit(player), corral_visit_result::queued);
  corral_entry* second = corral_last;
  EXPECT_NE(second, first);
  EXPECT_EQ(corral_nodes, 2);
  EXPECT_EQ(corral_visit(beside), corral_visit_result::queued);  // already queued
  EXPECT_EQ(corral_last, first);
  EXPECT_EQ(corral_nodes, 2);
  // One key box: both went to bucket 11, in order.
  EXPECT_EQ(corral_heads[11], first);
  EXPECT_EQ(first->next, second);

  // The next sub-search finds them stale and writes over them.
  corral_serial = 2;
  corral_nodes = 0;
  for (int32_t b = 0; b < CORRAL_BUCKETS; ++b) corral_heads[b] = corral_tails[b] = nullptr;
  EXPECT_EQ(corral_visit(player), corral_visit_result::queued);
  EXPECT_EQ(corral_last, second);
  EXPECT_EQ(second->stamp, 2u);
  EXPECT_EQ(corral_nodes, 1);
}

}  // namespace
