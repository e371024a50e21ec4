// The slow offline test of dead_sample: a few boxes searched alone, the others lifted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board_model.h"
#include "feature_search/drawn_facts.h"
#include "feature_search/local_deadlock.h"

using namespace feature_search;

namespace {

TEST(LocalDeadlock, BoxesLockedTogetherAreDeadAndLooseOnesAreNot) {
  const struct {
    const char* name;
    Grid rows;
    int32_t limit;
    bool apart;
    local_deadlock::verdict v;
  } cases[] = {
      // The box under the corner goal can go neither up nor, with the player kept off the
      // goal's cell, down.
      {"a box held under a box on a corner goal", {"#######", "#*    #", "#$    #", "#  @ .#", "#######"}, 1000, false,
       local_deadlock::DEAD},
      {"the same pair away from the wall", {"#######", "#     #", "# *   #", "# $@ .#", "#     #", "#######"}, 1000,
       false, local_deadlock::SOLVABLE},
      {"two boxes side by side, brought onto the goals", {"#######", "#.   .#", "# $$  #", "#  @  #", "#######"}, 1000,
       false, local_deadlock::SOLVABLE},
      {"the same cut short", {"#######", "#.   .#", "# $$  #", "#  @  #", "#######"}, 4, false, local_deadlock::CUT},
      {"the same, solvable once they stand apart", {"#######", "#.   .#", "# $$  #", "#  @  #", "#######"}, 4, true,
       local_deadlock::SOLVABLE},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const level_facts f = facts_of(k.rows);
    local_deadlock local(f);
    const std::vector<uint16_t> boxes(f.start_boxes.begin(), f.start_boxes.end());
    EXPECT_EQ(local.judge(boxes.data(), static_cast<int32_t>(boxes.size()), f.player, k.limit, k.apart), k.v);
  }
}

}  // namespace
