#include "thread_a/common/bidi_corral.h"
#include "thread_a/stages/eval_corral.h"
#include "thread_a/stages/target_corral.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "support/thread_a_results.h"
#include "thread_a/forward_area.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/stages/target_store.h"

using namespace thread_a;

namespace {

using Grid = std::vector<std::string>;
using A = corral_answer;

int32_t player_reach[MAX_CELLS];

// Lays the grid out as the board of every instance at once: target_board, hard_map and
// bidi_board with the boxes in cell order, and no dead cell. Returns the player's zone.
int32_t load(const Grid& rows) {
  setup_grid(rows);
  int32_t n = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    const uint64_t mask = board[c] == CELL_WALL ? 0 : 1;
    target_board[c] = hard_map[c] = bidi_board[c] = board[c];
    target_cell_mask[c] = goal_mask[c] = push_cell_mask[c] = mask;
    if (board[c] == CELL_BOX) {
      target_box_cells[n] = bidi_box_cells[n] = c;
      cur_cells[n] = static_cast<int16_t>(c);
      cur_class[n] = BOX_FREE;
      ++n;
    }
  }
  target_box_count = box_count = bidi_box_count = n;
  return zone_fill_cleared(board, player_reach, player_start);
}

template <class I>
corral_answer check(int32_t cell, int32_t zone) {
  return corral_test<I>::check(cell, zone, std::is_same_v<I, ts_corral> ? player_reach : nullptr);
}

void reset_all() {
  ts_corral_reset();
  ev_corral_reset();
  bd_corral_reset();
  side_corral_reset();
}

// One value per instance, in the order target search, evaluation, phase 2, side search.
template <class T>
struct per_instance {
  T ts, ev, bd, side;
};

template <class I, class T>
T pick(const per_instance<T>& p) {
  if constexpr (std::is_same_v<I, ts_corral>) return p.ts;
  if constexpr (std::is_same_v<I, ev_corral>) return p.ev;
  if constexpr (std::is_same_v<I, bd_corral>) return p.bd;
  return p.side;
}

const char* name_of(int32_t k) {
  static const char* const names[] = {"target search", "evaluation", "phase 2", "side search"};
  return names[k];
}

template <class F>
void for_each_instance(F f) {
  f.template operator()<ts_corral>(0);
  f.template operator()<ev_corral>(1);
  f.template operator()<bd_corral>(2);
  f.template operator()<side_corral>(3);
}

// One box in the mouth of a one-cell pocket: it can only be pushed in, where it freezes.
const Grid& kPocket = POCKET_ROWS;

class CorralTest : public ::testing::Test {
 protected:
  void SetUp() override {
    use_test_forward_arena();  // every table counts as written: tests before may have
    reset_all();
    stop_flag = STOP_NONE;
    set_deadline_in_ms(1000 * 1000);
  }
  void TearDown() override { stop_flag = STOP_NONE; }
};

TEST_F(CorralTest, EveryNeighbourReachableRunsNoSearch) {
  const int32_t zone = load({
      "#######",
      "#.    #",
      "#  $  #",
      "#@    #",
      "#######",
  });
  for_each_instance([&]<class I>(int32_t k) {
    SCOPED_TRACE(name_of(k));
    typename I::record sentinel{};
    I::root = &sentinel;
    I::box_count = -1;
    EXPECT_EQ(check<I>(cell_at(2, 3), zone), A::not_dead);
    EXPECT_EQ(I::root, &sentinel);  // no state was stored or probed
    EXPECT_EQ(I::box_count, -1);    // no fencing box was gathered
    EXPECT_EQ(I::generation, 0);
    EXPECT_TRUE(table_clean(I::TABLE));
  });
}

struct verdict_case {
  const char* name;
  Grid rows;
  int32_t row, column;  // the pushed box
  per_instance<corral_answer> verdict;
  per_instance<int32_t> generation;  // after the test; 0: settled by its root alone
};

TEST_F(CorralTest, VerdictsAreFoundCachedAndReused) {
  const verdict_case cases[] = {
      {"pushing the box in freezes it off a goal", kPocket, 3, 3,
       {A::dead, A::dead, A::dead, A::dead}, {1, 1, 1, 1}},
      {"a region fenced only by a box on a goal",
       {"#######", "#    ##", "#  ####", "#  * ##", "#  ####", "#@  .##", "#######"},
       3, 3, {A::not_dead, A::not_dead, A::not_dead, A::not_dead}, {0, 0, 0, 0}},
      {"the box can be pushed aside, opening the pocket",
       {"#######", "#.   ##", "#   ###", "#  $ ##", "#   ###", "#@   ##", "#######"},
       3, 3, {A::not_dead, A::not_dead, A::not_dead, A::not_dead}, {1, 1, 1, 1}},
      {"pushed onto the goal inside, the box leaves no floor fenced",
       {"#######", "#    ##", "#  ####", "#  $.##", "#  ####", "#@   ##", "#######"},
       3, 3, {A::not_dead, A::not_dead, A::not_dead, A::not_dead}, {1, 1, 1, 1}},
      // Either box pushed onto the corner goal resolves the corral, but freezes the other
      // box off its goal with the goal box taken as a wall: the side search refuses both.
      {"the side search refuses a push that freezes a neighbour off its goal",
       {"#######", "#     #", "#$### #", "#.$@  #", "#######"},
       3, 2, {A::not_dead, A::not_dead, A::not_dead, A::dead}, {1, 1, 1, 1}},
  };
  for (const verdict_case& c : cases) {
    SCOPED_TRACE(c.name);
    for_each_instance([&]<class I>(int32_t k) {
      SCOPED_TRACE(name_of(k));
      reset_all();
      const int32_t zone = load(c.rows);
      const int32_t cell = cell_at(c.row, c.column);
      EXPECT_EQ(check<I>(cell, zone), pick<I>(c.verdict));
      EXPECT_EQ(I::generation, pick<I>(c.generation));
      // A root alone writes nothing (the evaluation instance lists what it writes).
      const bool written =
          !table_clean(I::TABLE) || (std::is_same_v<I, ev_corral> && ev_corral_written_count > 0);
      EXPECT_EQ(written, pick<I>(c.generation) != 0);
      // Asked again: the root's verdict answers, and no generation is used up for it.
      typename I::record* const root = I::root;
      EXPECT_EQ(check<I>(cell, zone), pick<I>(c.verdict));
      EXPECT_EQ(I::generation, pick<I>(c.generation));
      EXPECT_EQ(I::search_nodes, 0);
      if (pick<I>(c.generation) != 0) {
        EXPECT_EQ(I::root, root);
        EXPECT_EQ(root->verdict,
                  pick<I>(c.verdict) == A::dead ? CORRAL_DEAD : CORRAL_RESOLVABLE);
      }
    });
  }
}

TEST_F(CorralTest, RegionFencedOnlyByGoalBoxesAnswersAtTheRoot) {
  // The pushed box and its neighbour both stand on goals: the root resolves at once.
  const int32_t zone = load({
      "########",
      "#   ####",
      "#  ** ##",
      "#   ####",
      "#@   ..#",
      "########",
  });
  for_each_instance([&]<class I>(int32_t k) {
    SCOPED_TRACE(name_of(k));
    EXPECT_EQ(check<I>(cell_at(2, 4), zone), A::not_dead);
    EXPECT_EQ(I::generation, 0);
    EXPECT_EQ(I::search_nodes, 0);
    EXPECT_TRUE(table_clean(I::TABLE));
  });
}

TEST_F(CorralTest, FencingBoxLimitsOfEachInstance) {
  struct limit_case {
    int boxes;
    per_instance<corral_answer> verdict;
    per_instance<corral_answer> gathered;  // corral_gather's own answer
  };
  const limit_case cases[] = {
      {6, {A::dead, A::dead, A::dead, A::dead}, {A::dead, A::dead, A::dead, A::dead}},
      {7, {A::dead, A::dead, A::dead, A::not_dead}, {A::dead, A::dead, A::dead, A::not_dead}},
      {18, {A::dead, A::dead, A::dead, A::not_dead}, {A::dead, A::dead, A::dead, A::not_dead}},
      {19, {A::not_dead, A::not_dead, A::not_dead, A::not_dead},
       {A::gave_up, A::gave_up, A::not_dead, A::not_dead}},
  };
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.boxes);
    for_each_instance([&]<class I>(int32_t k) {
      SCOPED_TRACE(name_of(k));
      reset_all();
      const int32_t zone = load(fence_rows(c.boxes));
      const corral_answer verdict = pick<I>(c.verdict);
      EXPECT_EQ(check<I>(cell_at(2, 1), zone), verdict);
      EXPECT_EQ(I::generation, verdict == A::dead ? 1 : 0);  // too many boxes: no search ran
      reset_all();
      // The pocket row itself is the region.
      int32_t region[MAX_CELLS] = {};
      for (int i = 1; i <= c.boxes; ++i) region[cell_at(1, i)] = 1;
      EXPECT_EQ(corral_test<I>::gather(region, zone), pick<I>(c.gathered));
    });
  }
}

TEST_F(CorralTest, DeadCorralShowsOnlyWithTheNeighbouringRegion) {
  // The top left region alone can be opened: without A the player walks round to the goal
  // box and pushes it, or pushes the pushed box up onto the goal. Taken with the top right
  // region, A stays on the board, and A can only be pushed up where it sticks off a goal.
  const int32_t zone = load({
      "#######",
      "# .*  #",
      "#  #$##",
      "##$#  #",
      "#.  @ #",
      "#######",
  });
  for_each_instance([&]<class I>(int32_t k) {
    SCOPED_TRACE(name_of(k));
    reset_all();  // phase 2 and the side search share one generation counter
    const bool merges = !std::is_same_v<I, side_corral>;
    EXPECT_EQ(check<I>(cell_at(3, 2), zone), merges ? A::dead : A::not_dead);
    EXPECT_EQ(I::generation, merges ? 2 : 1);  // left region alone, then both together
  });
}

TEST_F(CorralTest, StopFlagAnswersAsEachInstanceSays) {
  for_each_instance([&]<class I>(int32_t k) {
    SCOPED_TRACE(name_of(k));
    reset_all();
    const int32_t zone = load(kPocket);
    stop_flag = STOP_NOW;
    const corral_answer stopped = check<I>(cell_at(3, 3), zone);
    stop_flag = STOP_NONE;
    // The target search's gave_up and the evaluation's answer read as no dead corral,
    // phase 2 and the side search answer dead; every caller ends at its next poll.
    const per_instance<corral_answer> expected{A::not_dead, A::not_dead, A::dead, A::dead};
    EXPECT_EQ(stopped, pick<I>(expected));
    EXPECT_EQ(I::generation, 1);
    EXPECT_EQ(I::root->verdict, CORRAL_UNDECIDED);
    // No verdict was kept, so the question is searched again and answered.
    EXPECT_EQ(check<I>(cell_at(3, 3), zone), A::dead);
    EXPECT_EQ(I::generation, 2);
  });
}

TEST_F(CorralTest, DeadlineIsPastForThreeInstancesAndReachedForTheSideSearch) {
  // Only the side search stops with the clock at the deadline itself. A run that straddles
  // a tick of the clock is tried again.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int64_t now = clock_ms();
    deadline_ms = now;
    // The answer, and whether the root kept the verdict dead.
    using outcome = std::pair<corral_answer, bool>;
    per_instance<outcome> got{};
    for_each_instance([&]<class I>(int32_t k) {
      reset_all();
      const int32_t zone = load(kPocket);
      const corral_answer r = check<I>(cell_at(3, 3), zone);
      const bool dead = I::root->verdict == CORRAL_DEAD;
      (k == 0 ? got.ts : k == 1 ? got.ev : k == 2 ? got.bd : got.side) = outcome(r, dead);
    });
    if (clock_ms() != now) continue;
    EXPECT_EQ(got.ts, outcome(A::dead, true));
    EXPECT_EQ(got.ev, outcome(A::dead, true));
    EXPECT_EQ(got.bd, outcome(A::dead, true));
    EXPECT_EQ(got.side, outcome(A::dead, false));  // stopped: answered dead without a verdict
    return;
  }
  GTEST_SKIP() << "the clock kept moving";
}

TEST_F(CorralTest, FillGaugeAtItsLimitAnswersZeroForUnknownRoots) {
  for_each_instance([&]<class I>(int32_t k) {
    SCOPED_TRACE(name_of(k));
    reset_all();
    const int32_t zone = load(kPocket);
    I::generation = I::FILL_LIMIT;
    EXPECT_EQ(check<I>(cell_at(3, 3), zone), A::not_dead);
    EXPECT_EQ(I::generation, I::FILL_LIMIT);  // the root could not be stored
    I::generation = I::FILL_LIMIT - 1;  // the root is stored, and then the gauge is full
    EXPECT_EQ(check<I>(cell_at(3, 3), zone), A::not_dead);
    EXPECT_EQ(I::generation, I::FILL_LIMIT);
    EXPECT_EQ(I::root->verdict, CORRAL_UNDECIDED);
  });
}

TEST_F(CorralTest, StoreClassifiesQueuesAndReusesStaleEntries) {
  load(kPocket);
  using I = ts_corral;
  for (int32_t c = 0; c < cell_count; ++c) I::board[c] = board[c];
  I::boxes[0] = cell_at(3, 3);
  I::box_count = 1;
  I::generation = 1;
  I::fill = 1;
  I::search_nodes = 0;
  I::top = 0;
  for (int32_t b = 0; b < 18; ++b) I::heads[b] = I::tails[b] = nullptr;

  EXPECT_EQ(corral_test<I>::store(cell_at(5, 1)), A::queued);
  corral_record* const first = I::root;
  EXPECT_EQ(first->player_zone, cell_at(1, 1));  // the zone's smallest cell
  EXPECT_EQ(first->box_count, 1);
  EXPECT_EQ(first->box_cell[0], cell_at(3, 3));
  EXPECT_EQ(corral_test<I>::store(cell_at(3, 2)), A::queued);  // same zone: already queued
  EXPECT_EQ(I::root, first);
  EXPECT_EQ(I::search_nodes, 1);
  EXPECT_EQ(I::fill, 2);
  EXPECT_EQ(I::heads[17], first);  // one fencing box: queue 18 - 1
  EXPECT_EQ(I::top, 17);

  // A limit reached: a new state is not stored and the answer is not_dead.
  I::search_nodes = I::SEARCH_LIMIT;
  I::board[cell_at(3, 3)] = 0;
  I::boxes[0] = cell_at(3, 2);
  I::board[cell_at(3, 2)] = CELL_BOX;
  EXPECT_EQ(corral_test<I>::store(cell_at(5, 1)), A::not_dead);

  // The next search finds the old entry stale and writes over it.
  I::board[cell_at(3, 2)] = 0;
  I::boxes[0] = cell_at(3, 3);
  I::board[cell_at(3, 3)] = CELL_BOX;
  I::generation = 2;
  I::search_nodes = 0;
  for (int32_t b = 0; b < 18; ++b) I::heads[b] = I::tails[b] = nullptr;
  EXPECT_EQ(corral_test<I>::store(cell_at(5, 1)), A::queued);
  EXPECT_EQ(I::root, first);
  EXPECT_EQ(first->generation, 2);
  EXPECT_EQ(I::search_nodes, 1);
}

TEST_F(CorralTest, ResetHandsTheTableBackOnlyWhenWritten) {
  const int32_t zone = load(kPocket);
  EXPECT_EQ(check<ts_corral>(cell_at(3, 3), zone), A::dead);
  corral_record* const root = ts_corral::root;
  EXPECT_FALSE(table_clean(ts_corral::TABLE));
  ts_corral_reset();
  EXPECT_TRUE(table_clean(ts_corral::TABLE));
  EXPECT_EQ(ts_corral_generation, 0);
  EXPECT_EQ(root->player_zone, 0);
  EXPECT_EQ(root->verdict, 0);
  // A table known to be zero is not touched: a byte written behind the flag's back stays.
  root->player_zone = 77;
  ts_corral_reset();
  EXPECT_EQ(root->player_zone, 77);
  root->player_zone = 0;
  // The evaluation instance zeroes the entries it wrote, entry by entry, and nothing else.
  ev_corral_reset();
  EXPECT_EQ(check<ev_corral>(cell_at(3, 3), zone), A::dead);
  corral_record* const ev_root = ev_corral::root;
  ASSERT_GT(ev_corral_written_count, 0);
  int32_t spare = 0;
  for (bool listed = true; listed; ++spare) {
    listed = false;
    for (int32_t i = 0; i < ev_corral_written_count; ++i) listed |= ev_corral_written[i] == spare;
    if (!listed) break;
  }
  corral_record* const untouched = ev_corral::table() + spare;
  untouched->player_zone = 55;
  ev_corral_reset();
  EXPECT_EQ(ev_corral_written_count, 0);
  EXPECT_EQ(ev_root->player_zone, 0);
  EXPECT_EQ(ev_root->verdict, 0);
  EXPECT_EQ(untouched->player_zone, 55);
  untouched->player_zone = 0;
  // A write the instance did not make (the core search's nodes lie over its table) makes
  // the next reset clear it all.
  untouched->player_zone = 55;
  mark_written(forward_table::core);
  ev_corral_reset();
  EXPECT_EQ(untouched->player_zone, 0);
  // Phase 2's corral table runs over the side search's corral table and its node table's
  // tail: writing it dirties all three.
  clear_table(forward_table::side);
  bd_corral_reset();
  side_corral_reset();
  EXPECT_EQ(check<bd_corral>(cell_at(3, 3), zone), A::dead);
  EXPECT_FALSE(table_clean(bd_corral::TABLE));
  EXPECT_FALSE(table_clean(side_corral::TABLE));
  EXPECT_FALSE(table_clean(forward_table::side));
}

TEST(ForwardArea, WritingATableDirtiesEveryTableItOverlapsAndClearingCleansItAlone) {
  use_test_forward_arena();
  clear_forward_arena();
  for (int32_t k = 0; k < FORWARD_TABLES; ++k)
    EXPECT_TRUE(table_clean(static_cast<forward_table>(k))) << k;
  // Phase 2's table lies over every table of phase 1 but the side search's corral table.
  mark_written(forward_table::phase_two);
  for (forward_table t : {forward_table::target, forward_table::core, forward_table::evaluation,
                          forward_table::evaluation_corral, forward_table::target_corral,
                          forward_table::side, forward_table::phase_two})
    EXPECT_FALSE(table_clean(t)) << static_cast<int32_t>(t);
  EXPECT_TRUE(table_clean(forward_table::side_corral));
  EXPECT_TRUE(table_clean(forward_table::phase_two_corral));
  // Clearing the core table leaves the parts of phase 2's table outside it as they were.
  core_slots()[0].player = 9;
  target_table()[0].player_zone = 9;
  clear_table(forward_table::core);
  EXPECT_TRUE(table_clean(forward_table::core));
  EXPECT_EQ(core_slots()[0].player, 0);
  EXPECT_EQ(target_table()[0].player_zone, 9);
  EXPECT_FALSE(table_clean(forward_table::phase_two));
  EXPECT_FALSE(table_clean(forward_table::evaluation));
  // Tables of phase 1 lie apart: writing the target table dirties phase 2's alone.
  clear_forward_arena();
  EXPECT_EQ(target_table()[0].player_zone, 0);
  mark_written(forward_table::target);
  EXPECT_FALSE(table_clean(forward_table::phase_two));
  EXPECT_TRUE(table_clean(forward_table::core));
  EXPECT_TRUE(table_clean(forward_table::side));
}

}  // namespace
