// The way of the box without a goal to an empty goal, through the boxes on goals, on small
// drawn boards.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "board/board_model.h"
#include "feature_search/clear_way.h"
#include "feature_search/drawn_facts.h"

using namespace feature_search;

namespace {

using Cell = std::pair<int, int>;  // (row, column)

std::vector<int32_t> board_of(const level_facts& f) {
  std::vector<int32_t> b = f.floor;
  for (const int32_t c : f.start_boxes) b[static_cast<size_t>(c)] = CELL_BOX;
  return b;
}

std::vector<int32_t> cells(const std::vector<Cell>& at) {
  std::vector<int32_t> out;
  for (const auto& [r, c] : at) out.push_back(cell_at(r, c));
  return out;
}

// The box next to the empty goal could go on at once, but its player's cell holds a box on
// a goal.
const Grid kPlayersCell = {
    "#######",
    "#.$*  #",
    "#     #",
    "#   @ #",
    "#######",
};

TEST(ClearWay, NamesTheBoxesOnGoalsOnThePlayersCellsOfTheCheapestWay) {
  const struct {
    const char* name;
    Grid level;
    bool found;
    std::vector<Cell> blockers;
    std::vector<Cell> way;      // cells on the way, the box's or the player's
    std::vector<Cell> off_way;  // cells off it
  } cases[] = {
      {"player's cell", kPlayersCell, true, {{1, 3}}, {{1, 1}, {1, 2}, {1, 3}}, {{1, 4}, {2, 2}}},
      // Along the corridor to its closed end every box on a goal stands on the box's own
      // way: each shifts on, none is to go aside.
      {"corridor",
       {
           "#########",
           "#.**$ @ #",
           "##### ###",
           "#########",
       },
       false, {}, {}, {}},
      // The goal is reached from below, round the box on its neighbour.
      {"way round",
       {
           "########",
           "#      #",
           "#.*  $ #",
           "#      #",
           "# @    #",
           "########",
       },
       false, {}, {}, {}},
      // Along row 2 the way passes two boxes on goals, one of them on the player's cell;
      // round by the rooms below it passes one, which shifts up onto the empty goal.
      {"fewest boxes",
       {
           "##########",
           "#        #",
           "#.**  $  #",
           "#*#####  #",
           "#        #",
           "#  @     #",
           "##########",
       },
       false, {}, {}, {}},
  };
  for (const auto& k : cases) {
    const level_facts f = facts_of(k.level);
    clear_way way(f);
    const std::vector<int32_t> b = board_of(f);
    ASSERT_EQ(way.find(b.data()), k.found) << k.name;
    if (!k.found) continue;
    EXPECT_EQ(way.blockers(), cells(k.blockers)) << k.name;
    for (const int32_t c : cells(k.way)) EXPECT_TRUE(way.on_way(c)) << k.name << " cell " << c;
    for (const int32_t c : cells(k.off_way)) EXPECT_FALSE(way.on_way(c)) << k.name << " cell " << c;
  }
}

TEST(ClearWay, ASecondLookForgetsTheFirstWay) {
  const level_facts f = facts_of(kPlayersCell);
  clear_way way(f);
  std::vector<int32_t> b = board_of(f);
  ASSERT_TRUE(way.find(b.data()));
  // The box on the player's cell steps aside: nothing is in the way now.
  b[static_cast<size_t>(cell_at(1, 3))] = CELL_FLOOR;
  b[static_cast<size_t>(cell_at(2, 3))] = CELL_BOX;
  EXPECT_FALSE(way.find(b.data()));
  EXPECT_TRUE(way.blockers().empty());
}

}  // namespace
