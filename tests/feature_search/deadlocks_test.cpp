// The deadlock tests of the feature-space search on small drawn boards: dead cells, frozen
// boxes, the goal matching and corral deadlocks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/board_model.h"
#include "board/region_fills.h"
#include "feature_search/corral_deadlock.h"
#include "feature_search/deadlock_tests.h"
#include "feature_search/drawn_facts.h"
#include "support/test_levels.h"

using namespace feature_search;

namespace {

using Cell = std::pair<int, int>;  // (row, column)

TEST(LevelFacts, LiveCellsAreThoseFromWhichALoneBoxReachesAGoal) {
  // 'o' live, 'x' dead, under the level drawn beside it.
  const Grid level = {
      "######",
      "#  . #",
      "#$   #",
      "#@   #",
      "######",
  };
  const Grid live = {
      "######",
      "#xoox#",
      "#xoox#",
      "#xxxx#",
      "######",
  };
  const level_facts f = facts_of(level);
  for (int r = 0; r < static_cast<int>(live.size()); ++r)
    for (int c = 0; c < static_cast<int>(live[r].size()); ++c) {
      if (live[r][c] == '#') continue;
      EXPECT_EQ(f.live[static_cast<size_t>(cell_at(r, c))], live[r][c] == 'o')
          << "row " << r << ", column " << c;
    }
}

TEST(GoalMatching, EveryBoxNeedsAGoalOfItsOwn) {
  // Goal 0 at (1,1) on the top wall, goal 1 at (2,4) in the open. A box on the top wall
  // only slides along it, so it can reach goal 0 alone.
  const level_facts f = facts_of({
      "########",
      "#. $ $ #",
      "#   .  #",
      "#    @ #",
      "########",
  });
  ASSERT_EQ(f.goals, (std::vector<int32_t>{cell_at(1, 1), cell_at(2, 4)}));
  const struct {
    const char* name;
    std::vector<Cell> boxes;
    std::vector<uint8_t> frozen;  // empty: none
    bool matches;
  } cases[] = {
      {"two boxes that can reach only the same goal", {{1, 3}, {1, 5}}, {}, false},
      {"one on the wall, one in the open", {{1, 3}, {2, 3}}, {}, true},
      {"a box frozen on a goal keeps it; the other takes the one left", {{1, 3}, {2, 4}}, {0, 1}, true},
      {"a box frozen off the goals has none", {{1, 5}, {2, 3}}, {0, 1}, false},
  };
  goal_matching matching(f);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<uint16_t> boxes;
    for (auto [r, c] : k.boxes) {
      boxes.push_back(static_cast<uint16_t>(cell_at(r, c)));
      EXPECT_TRUE(f.live[static_cast<size_t>(cell_at(r, c))]);  // no box is lost alone
    }
    EXPECT_EQ(matching.matches(boxes.data(), k.frozen.empty() ? nullptr : k.frozen.data()), k.matches);
  }
}

TEST(FreezesOffGoal, FrozenBoxesOffAGoalAreFound) {
  const struct {
    const char* name;
    Grid rows;
    Cell pushed;
    bool frozen;
  } cases[] = {
      {"a box in a corner", {"#####", "#$  #", "# @.#", "#####"}, {1, 1}, true},
      {"a box in a corner on its goal", {"#####", "#*  #", "# @ #", "#####"}, {1, 1}, false},
      {"a box on a wall still slides along it", {"######", "# $  #", "#  @.#", "######"}, {1, 2}, false},
      {"two boxes side by side on a wall", {"#######", "# $$  #", "#  @..#", "#######"}, {1, 3}, true},
      {"the same two on their goals", {"#######", "# **  #", "#  @  #", "#######"}, {1, 3}, false},
      {"pushed onto a goal beside a box that is off one",
       {"#######", "# $*  #", "#  @. #", "#######"}, {1, 3}, true},
      {"four boxes in a square in the open",
       {"#######", "#     #", "# $$ @#", "# $$  #", "#.... #", "#######"}, {2, 3}, true},
      {"a box below one on the wall leaves it free to slide",
       {"#######", "#  $  #", "#  $ @#", "#  .. #", "#######"}, {1, 3}, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    setup_grid(k.rows);
    const std::vector<int32_t> before(board, board + cell_count);
    EXPECT_EQ(freezes_off_goal(board, cell_at(k.pushed.first, k.pushed.second)), k.frozen);
    EXPECT_EQ(std::vector<int32_t>(board, board + cell_count), before);  // restored
  }
}

// A box in the mouth of a one-cell pocket, pushed there last: pushing it on freezes it in
// the pocket, off any goal.
const Grid& kPocket = POCKET_ROWS;

TEST(CorralDeadlock, DeadCorralsAreFoundAndLiveOnesLetPass) {
  const struct {
    const char* name;
    Grid rows;
    int32_t node_limit;
    bool dead;
    uint64_t searches;  // small searches run: 0 when the corral is not judged at all
  } cases[] = {
      {"the fence can only be pushed in, where it is lost", kPocket, 1000, true, 1},
      {"the fence stands on a goal",
       {"#######", "#    ##", "#  ####", "#  * ##", "#  ####", "#@   ##", "#######"}, 1000, false, 0},
      {"the fence can be pushed out along the mouth, so the corral is not judged",
       {"#######", "#.   ##", "#   ###", "#  $ ##", "#   ###", "#@   ##", "#######"}, 1000, false, 0},
      {"pushed in, the fence lands on the goal inside",
       {"#######", "#    ##", "#  ####", "#  $.##", "#  ####", "#@   ##", "#######"}, 1000, false, 1},
      {"after two pushes in, the player gets into the corral",
       {"########", "#.  #  #", "#  ##  #", "#  $   #", "#  #####", "#@     #", "########"}, 1000, false, 1},
      {"a small search cut short by its node limit proves nothing", kPocket, 1, false, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const level_facts f = facts_of(k.rows);
    corral_deadlock corral(f, k.node_limit);
    const std::vector<int32_t> before(board, board + cell_count);
    EXPECT_EQ(corral.dead(board, cell_at(3, 3), player_start), k.dead);
    EXPECT_EQ(corral.searches(), k.searches);
    EXPECT_EQ(std::vector<int32_t>(board, board + cell_count), before);  // restored
    // Asked again with the same scratch: the same answer.
    EXPECT_EQ(corral.dead(board, cell_at(3, 3), player_start), k.dead);
  }
}

TEST(CorralDeadlock, OnlyCorralsBesideTheMovedBoxAreJudged) {
  // The pocket's corral is dead, but the box moved last is the free one on the left.
  const level_facts f = facts_of({
      "#######",
      "#..  ##",
      "#  ####",
      "#$ $ ##",
      "#  ####",
      "#@   ##",
      "#######",
  });
  corral_deadlock corral(f);
  EXPECT_FALSE(corral.dead(board, cell_at(3, 1), player_start));
  EXPECT_EQ(corral.searches(), 0u);
  EXPECT_TRUE(corral.dead(board, cell_at(3, 3), player_start));
}

TEST(CorralDeadlock, NothingFencedOnlyWhereTheCellsBesideAreThePlayers) {
  // Every push on random rooms, the player left beside the box: whenever the window's fill
  // says nothing is fenced, each free cell beside the box, or beside a box touching it, lies
  // in the player's region as a fill of the whole board finds it.
  std::mt19937 rng(9091);
  int32_t mark[MAX_CELLS];
  int nothing = 0, fenced = 0;
  for (int round = 0; round < 200; ++round) {
    setup_grid(random_rooms(rng, 9 + round % 4, 10 + round % 5, 16, 26));
    level_facts f;
    f.cells = cell_count;
    f.floor.assign(board, board + cell_count);
    for (int32_t& c : f.floor) c = c == CELL_WALL ? CELL_WALL : CELL_FLOOR;
    f.goal_index.assign(static_cast<size_t>(cell_count), -1);
    f.live.assign(static_cast<size_t>(cell_count), 1);
    const corral_deadlock corral(f);
    for (int32_t x = 0; x < cell_count; ++x) {
      if (board[x] != CELL_BOX) continue;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t from = x - dir_offset[d], to = x + dir_offset[d];
        if (board[from] != CELL_FLOOR || board[to] != CELL_FLOOR) continue;
        board[x] = CELL_FLOOR;
        board[to] = CELL_BOX;
        std::memset(mark, 0, sizeof mark);
        zone_fill(board, mark, x);
        bool whole = true;
        auto check = [&](int32_t c) { whole = whole && (board[c] != CELL_FLOOR || mark[c] != 0); };
        for (int32_t e = 0; e < 4; ++e) {
          const int32_t c = to + dir_offset[e];
          check(c);
          if (board[c] == CELL_BOX)
            for (int32_t g = 0; g < 4; ++g) check(c + dir_offset[g]);
        }
        if (corral.fences_nothing(board, to)) {
          EXPECT_TRUE(whole) << "round " << round << " box " << x << " to " << to;
          ++nothing;
        }
        fenced += !whole;
        board[to] = CELL_FLOOR;
        board[x] = CELL_BOX;
      }
    }
  }
  EXPECT_GT(nothing, 1000);
  EXPECT_GT(fenced, 200);
}

}  // namespace
