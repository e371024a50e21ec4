#include "thread_a/plan/core_search.h"
#include "thread_a/plan/core_state.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/board_model.h"
#include "board/single_box_walks.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "support/thread_a_support.h"
#include "thread_a/forward_area.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/plan/plan_search.h"

using namespace thread_a;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it, so the test's later lines
// still run after a failed preparation.
void prepare(const std::string& text) { ASSERT_TRUE(prepare_core_problem(text)); }

TEST(CoreSearch, NoAcceptedGoalZoneMeansNoRoot) {
  prepare(kSeventeenBoxes);
  // With no goal zone to start from, nothing is inserted, and the result is queue_empty rather
  // than exhausted.
  goal_zone_count = 0;
  EXPECT_EQ(core_search(), search_result::queue_empty);
  EXPECT_EQ(core_node_count, 0);
}

TEST(CoreSearch, FindsAPlanOnALargeLevel) {
  prepare(kSeventeenBoxes);
  EXPECT_EQ(core_search(), search_result::solved);
  EXPECT_EQ(plan_kind, PLAN_FIRST_PASS);
  ASSERT_GT(plan_count, 0);
  for (int32_t e = 0; e < plan_count; ++e) {
    EXPECT_EQ(goal_map[plan_cell[e]], 1) << "entry " << e << " is no goal";
    int32_t allowed = 0;
    for (int32_t j = 0; j < box_count; ++j) allowed += plan_row[e][j];
    EXPECT_GT(allowed, 0) << "entry " << e << " allows no start cell";
  }
}

TEST(CoreSearch, AStopDuringPlanExtractionLeavesNoPlan) {
  // Extraction replays the goal path once per reorder test, which on a large level takes
  // seconds: it looks at the clock and gives up without a plan.
  prepare(kSeventeenBoxes);
  ASSERT_EQ(core_search(), search_result::solved);
  ASSERT_GT(plan_count, 0);
  stop_flag = STOP_NOW;
  EXPECT_FALSE(extract_plan());
  EXPECT_EQ(plan_count, 0);
  EXPECT_EQ(plan_kind, PLAN_NONE);
  stop_flag = STOP_NONE;
  // Extraction works from the path the finished search left behind, so succeeding here without a
  // new search shows that the interrupted call kept that path intact.
  EXPECT_TRUE(extract_plan());
  EXPECT_GT(plan_count, 0);
}

TEST(CoreSearch, AStopPartWayThroughAStateEndsItAfterOneBox) {
  // A state of many boxes on a large board can take a second to expand: a stop raised
  // while it is expanded ends it after the box in hand, and the next search is unharmed.
  prepare(kSeventeenBoxes);
  core_start();
  ASSERT_EQ(core_node_count, 1);
  ASSERT_EQ(core_step(), search_result::go_on);
  const int32_t whole_state = core_node_count;
  ASSERT_EQ(core_search(), search_result::solved);
  const int32_t nodes = core_node_count;
  const int32_t entries = plan_count;

  for (const bool by_flag : {true, false}) {
    SCOPED_TRACE(by_flag ? "stop flag" : "deadline");
    core_start();
    if (by_flag) {
      stop_flag = STOP_NOW;
    } else {
      set_deadline_in_ms(-1);
    }
    EXPECT_EQ(core_step(), search_result::stopped);
    // Only the first box's pulls were stored, never all the state's.
    EXPECT_LT(core_node_count, whole_state);
    EXPECT_EQ(core_search(), search_result::stopped);
    stop_flag = STOP_NONE;
    set_deadline_in_ms(600 * 1000);
    EXPECT_EQ(core_search(), search_result::solved);
    EXPECT_EQ(core_node_count, nodes);
    EXPECT_EQ(plan_count, entries);
  }
}

TEST(CoreSearch, RootPassingTheGoalTestIsNotReported) {
  // Every goal is made a start cell whose box may stay: the root is a goal state at once.
  prepare(rows_text({
      "#######",
      "#@ $ .#",
      "#  $ .#",
      "#######",
  }));
  // All boxes are lifted before any is set down. In a single loop, a goal that is also a later
  // box's start cell would receive its box and then be cleared again.
  for (int32_t i = 0; i < box_count; ++i) {
    phase_board[box_start_cells[i]] = CELL_FLOOR;
    box_start_cells[i] = goal_cells[i];
  }
  for (int32_t i = 0; i < box_count; ++i) phase_board[goal_cells[i]] = CELL_BOX;
  // Copying the goal masks gives each goal the start-cell bits of its own index, matching
  // box_start_cells[i] = goal_cells[i] above, and takes the start-cell bits from cells that are no
  // goal.
  for (int32_t c = 0; c < cell_count; ++c) start_cell_mask[c] = goal_mask[c];
  core_reset();
  core_node_count = 0;
  core_current = nullptr;
  core_init_state();
  ASSERT_EQ(core_insert(-1, goal_zone_cells[0]), insert_result::found)
      << "the root is a goal state";
  const search_result r = core_search();
  EXPECT_GT(core_node_count, 1) << "the search must go on from the root";
  // A solution may still turn up deeper in the search, but a path of length 0 would be the root
  // itself being reported.
  if (r == search_result::solved) {
    EXPECT_GT(path_length, 0);
  }
}

TEST(CoreSearch, SmallProblemsNeverRelaxBoxesWithFewTargets) {
  // At most 4 boxes, each with at most 10 pull targets: never parked, never set aside.
  const std::vector<std::vector<std::string>> levels = {
      {"######", "# .  #", "# $$ #", "#.@  #", "######"},
      {"#######", "#.  $ #", "# ## @#", "#.  $ #", "#######"},
      {"########", "#. $ $.#", "#  @#  #", "#. $ $.#", "########"},
  };
  for (const auto& rows : levels) {
    prepare(rows_text(rows));
    ASSERT_LE(box_count, 4);
    core_init_state();
    cur_player = goal_zone_cells[0];
    for (int32_t i = 0; i < box_count; ++i) {
      const int32_t x = cur_cells[i];
      generate_pulls(hard_map, box_reach_map, x, cur_player);
      // The rule covers boxes with at most 10 targets, so a box with more is skipped; this must
      // come before its cell is cleared, or the map would lose the box for the next rounds.
      if (pull_target_count > 10) continue;
      hard_map[x] = CELL_FLOOR;
      EXPECT_FALSE(set_aside_box(i, x)) << rows[1] << " box " << i;
      EXPECT_EQ(park_box(i, 0), 0) << rows[1] << " box " << i;
      hard_map[x] = CELL_BOX;
    }
    // ... and no node of a whole search holds a parked or set-aside box.
    core_search();
    const core_node* table = core_slots();
    for (int32_t s = 0; s < CORE_TABLE_SLOTS; ++s) {
      // A player cell of 0 marks an empty slot, so the scan covers the stored nodes wherever
      // hashing put them.
      if (table[s].player == 0) continue;
      for (int32_t i = 0; i < box_count; ++i) {
        EXPECT_NE(table[s].box_class[i], BOX_PARKED);
        EXPECT_NE(table[s].box_class[i], BOX_SET_ASIDE);
      }
    }
  }
}

TEST(CoreSearch, ParkedBoxUnderAHardBoxIsNotExpanded) {
  prepare(kSeventeenBoxes);
  core_reset();
  core_node_count = 0;
  core_current = nullptr;
  core_init_state();
  cur_player = goal_zone_cells[0];
  // Box 0 is parked where box 1 now stands.
  const int32_t x = cur_cells[1];
  // The old cell is cleared before cur_cells[0] is overwritten, since afterwards nothing here
  // would say where box 0 stood.
  hard_map[cur_cells[0]] = CELL_FLOOR;
  cur_cells[0] = static_cast<int16_t>(x);
  cur_class[0] = BOX_PARKED;
  parked_map[x] = CELL_BOX;
  // The answer stored here only means carry on, as the node count stays 0. Lifting box 0 for its
  // pulls would clear the hard mark that belongs to box 1, which is why both maps must come out
  // unchanged.
  EXPECT_EQ(core_expand(0), insert_result::stored);
  EXPECT_EQ(core_node_count, 0);
  EXPECT_EQ(hard_map[x], CELL_BOX);
  EXPECT_EQ(parked_map[x], CELL_BOX);
}

TEST(CoreStore, DuplicateRulesCompareThroughTheMaps) {
  setup_grid({
      "#######",
      "#     #",
      "#     #",
      "#######",
  });
  box_count = 4;
  const int32_t a = cell_at(1, 1), b = cell_at(1, 2), c = cell_at(2, 3), d = cell_at(2, 5);
  core_node slot{};
  slot.player = static_cast<int16_t>(cell_at(1, 4));
  slot.free_count = 3;
  slot.parked_count = 1;
  const int16_t cells[4] = {static_cast<int16_t>(a), static_cast<int16_t>(b),
                            static_cast<int16_t>(c), static_cast<int16_t>(d)};
  const uint8_t classes[4] = {BOX_FREE, BOX_PULLED_ONCE, BOX_PULLED_MORE, BOX_PARKED};
  for (int32_t i = 0; i < 4; ++i) {
    slot.cell[i] = cells[i];
    slot.box_class[i] = classes[i];
    slot.mask[i] = 1u << i;
  }
  // The slot stays fixed while each case describes the state compared with it: hard and parked
  // fill the two maps, and zone, free and parked_count are passed as arguments.
  struct Case {
    const char* name;
    std::vector<int32_t> hard, parked;
    int32_t zone, free, parked_count;
    bool duplicate;
  };
  const int32_t elsewhere = cell_at(2, 1);
  // A pulled-more box is matched by count alone: with it moved, a and b are still hard, d is still
  // parked and the counts are still 3 and 1, so the states are equal. Zones are compared by cell
  // number, so the neighbouring cell (1, 5) differs from (1, 4) although the player can walk
  // between them.
  const Case cases[] = {
      {"the same boxes", {a, b, c}, {d}, slot.player, 3, 1, true},
      {"the pulled-more box elsewhere", {a, b, elsewhere}, {d}, slot.player, 3, 1, true},
      {"a free box elsewhere", {elsewhere, b, c}, {d}, slot.player, 3, 1, false},
      {"a pulled-once box elsewhere", {a, elsewhere, c}, {d}, slot.player, 3, 1, false},
      {"the parked box elsewhere", {a, b, c}, {elsewhere}, slot.player, 3, 1, false},
      {"the parked box hard instead", {a, b, c, d}, {}, slot.player, 3, 1, false},
      {"another zone", {a, b, c}, {d}, cell_at(1, 5), 3, 1, false},
      {"another count", {a, b, c}, {d}, slot.player, 2, 2, false},
  };
  for (const Case& k : cases) {
    // Both maps are rebuilt for each case, or boxes from the case before would satisfy a lookup
    // that should fail.
    for (int32_t cell = 0; cell < cell_count; ++cell) {
      hard_map[cell] = board[cell] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
      parked_map[cell] = CELL_FLOOR;
    }
    for (int32_t cell : k.hard) hard_map[cell] = CELL_BOX;
    for (int32_t cell : k.parked) parked_map[cell] = CELL_BOX;
    EXPECT_EQ(core_is_duplicate(slot, k.zone, k.free, k.parked_count), k.duplicate) << k.name;
  }
}

TEST(CoreStore, StoresEachStateOnceAndKeysIgnoreBoxOrder) {
  prepare(kSeventeenBoxes);
  core_reset();
  core_node_count = 0;
  core_current = nullptr;
  core_init_state();
  ASSERT_EQ(core_insert(-1, goal_zone_cells[0]), insert_result::stored);
  ASSERT_EQ(core_node_count, 1);
  const core_node* first = core_last_slot;
  EXPECT_EQ(first->moved_box, -1);
  EXPECT_EQ(first->parent, nullptr);
  // Masks take no part, and without parked boxes neither does which box stands where.
  for (int32_t i = 0; i < box_count; ++i) cur_mask[i] = ~cur_mask[i];
  // Only the indices change places; the hard map still shows the same occupied cells, so the
  // lookup must arrive at the same slot.
  std::swap(cur_cells[0], cur_cells[1]);
  EXPECT_EQ(core_insert(-1, goal_zone_cells[0]), insert_result::stored);
  EXPECT_EQ(core_node_count, 1);
  EXPECT_EQ(core_last_slot, first);
  // At the node limit a duplicate still answers stored; only a new state answers node_limit.
  core_node_limit = 1;
  EXPECT_EQ(core_insert(-1, goal_zone_cells[0]), insert_result::stored);
  // The box moves in the map as well as in the list, because the duplicate test reads the map.
  hard_map[cur_cells[2]] = CELL_FLOOR;
  cur_cells[2] = static_cast<int16_t>(cur_cells[2] + 1);
  hard_map[cur_cells[2]] = CELL_BOX;
  EXPECT_EQ(core_insert(-1, goal_zone_cells[0]), insert_result::node_limit);
  core_node_limit = CORE_NODE_LIMIT;
  EXPECT_EQ(core_node_count, 1);
}

// Pages of the core table that are resident in memory.
size_t resident_table_pages() {
  // mincore needs a page-aligned start, so begin is rounded down and the page count up. With
  // 4096-byte pages, a table of 8192 bytes at address 4352 gives begin 4096 and end 12544: 8448
  // bytes, which touch 3 pages.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(core_slots()) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(core_slots()) +
                        sizeof(core_node) * CORE_TABLE_SLOTS;
  std::vector<unsigned char> in_core((end - begin + page - 1) / page);
  EXPECT_EQ(mincore(reinterpret_cast<void*>(begin), end - begin, in_core.data()), 0);
  size_t resident = 0;
  // Only the lowest bit of each mincore byte says whether the page is resident.
  for (unsigned char v : in_core) resident += v & 1;
  return resident;
}

TEST(CoreStore, ResetTouchesNoPageOfAStillZeroTableAndHandsUsedPagesBack) {
  // Thread A's start hands its whole area back: the core table is zero, and known to be.
  // (Not a fresh mapping in the area's place: thread A's record of the tables that earlier
  // tests wrote would still stand, and a test's own area that the arena pointed at would go.)
  ASSERT_TRUE(prepare_core_problem(kSeventeenBoxes));
  ASSERT_TRUE(table_clean(forward_table::core));
  core_reset();
  EXPECT_EQ(resident_table_pages(), 0u);
  ASSERT_EQ(core_search(), search_result::solved);
  EXPECT_GT(resident_table_pages(), 0u);
  core_reset();
  // Only the partial pages at the table's two ends are written rather than handed back.
  EXPECT_LE(resident_table_pages(), 2u);
  core_reset();
  EXPECT_LE(resident_table_pages(), 2u);
}

}  // namespace
