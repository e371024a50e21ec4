// Searches kept to few boxes off the goals: the cap holds for every stored position, and
// the stages before the search without it lose no level that the exhaustive search solves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "feature_search/feature_search.h"
#include "feature_search/searches_in_turns.h"
#include "oracle/level_generator.h"
#include "oracle/reference_search.h"
#include "support/test_levels.h"
#include "support/test_support.h"

using namespace feature_search;

namespace {

constexpr size_t MEMORY_BYTES = size_t{64} << 20;
#ifdef PUSHSOLVE_SANITIZED
constexpr int32_t LEVELS = 40;
#else
constexpr int32_t LEVELS = 150;
#endif

class CappedSearches : public ::testing::Test {
 protected:
  void SetUp() override {
    stop_flag = STOP_NONE;
    set_deadline_in_ms(30 * 1000);
  }
  void TearDown() override { set_deadline_in_ms(1000 * 1000); }
};

int32_t off_goals(const level_facts& f, const uint16_t* boxes) {
  int32_t off = 0;
  for (int32_t i = 0; i < f.box_count(); ++i) off += f.goal_index[boxes[i]] < 0 ? 1 : 0;
  return off;
}

// Levels that start with boxes on goals, where the cap has something to cut: a box off the
// goals that gets past one on a goal, and a board of 90 boxes, all but one on goals, that
// only a long rearrangement solves.
const char* const PACKED_LEVELS[] = {
    "###########\n#         #\n#@$ * * . #\n#         #\n###########\n",
    "#######\n#.*   #\n#@$ * #\n#     #\n#######\n",
    SVEN_42,
};

TEST_F(CappedSearches, EveryStoredPositionKeepsWithinTheCap) {
  int32_t pruned = 0;
  for (const char* level : PACKED_LEVELS) {
    SCOPED_TRACE(level);
    const int32_t read = load_level(level);
    ASSERT_TRUE(read == STATUS_OK || read == STATUS_TOO_MANY_BOXES) << read;  // more than the pair takes
    level_facts facts;
    packing_plan plan;
    ASSERT_TRUE(read_level_facts(facts));
    ASSERT_TRUE(make_packing_plan(facts, plan));
    const std::vector<uint16_t> start(facts.start_boxes.begin(), facts.start_boxes.end());
    const int32_t start_off = off_goals(facts, start.data());
    for (const int32_t extra : {0, 1}) {
      search_config config = configuration(0);
      config.extra_off_goals = extra;
      config.node_limit = 20000;
      feature_space_search search(facts, plan, config, MEMORY_BYTES);
      search.run();
      const position_store& store = search.store();
      for (uint32_t p = 0; p < store.size(); ++p) ASSERT_LE(off_goals(facts, store.boxes(p)), start_off + extra);
      pruned += search.counts().capped > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(pruned, 0);  // the cap cut something on these levels
}

// With the capped searches on every level, each level the exhaustive search solves is still
// solved, and under a limit of positions a run is the same from one time to the next.
TEST_F(CappedSearches, TurnsLoseNoSolvableLevel) {
  search_config config = configuration(0);
  config.capped_above = 0;
  config.capped_stages = 2;
  int32_t checked = 0, solvable = 0, packed_start = 0;
  for (uint64_t seed = 1; checked < LEVELS && seed < 100 * LEVELS; ++seed) {
    const std::string level = generate_level(seed).text;
    if (load_level(level) != STATUS_OK) continue;
    const reference_answer ref = reference_search(level);
    if (!ref.read) continue;
    ++checked;
    solvable += ref.solvable;
    packed_start += level.find_first_of("*") != std::string::npos ? 1 : 0;
    solution_text[0] = '\0';
    const int32_t status = solve_level(config, MEMORY_BYTES);
    EXPECT_EQ(status, ref.solvable ? STATUS_SOLVED : STATUS_NO_SOLUTION) << "seed " << seed << "\n" << level;
    if (status == STATUS_SOLVED) {
      EXPECT_TRUE(independent_replay(level, solution_text)) << level;
    }
    search_config limited = config;
    limited.node_limit = 40;
    search_counts first, second;
    ASSERT_EQ(load_level(level), STATUS_OK);
    const int32_t a = solve_level(limited, MEMORY_BYTES, &first);
    ASSERT_EQ(load_level(level), STATUS_OK);
    const int32_t b = solve_level(limited, MEMORY_BYTES, &second);
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.positions, second.positions);
    EXPECT_LE(first.positions, 40u);
  }
  EXPECT_EQ(checked, LEVELS);
  EXPECT_GT(solvable, LEVELS / 4);
  EXPECT_GT(packed_start, LEVELS / 4) << "too few levels where the caps bind";
}

// On a board of 90 boxes, all but one on goals, the searches kept to one and to two boxes
// off the goals make every move they may within a few dozen positions and drop out; the
// whole search has the rest of the limit, which all of them together keep to, as one search
// does: each ends its turn after the cell that reaches it.
TEST_F(CappedSearches, EndedSearchesDropOutAndTheLimitHoldsForAll) {
  ASSERT_EQ(load_level(SVEN_42), STATUS_TOO_MANY_BOXES);
  level_facts facts;
  packing_plan plan;
  ASSERT_TRUE(read_level_facts(facts));
  ASSERT_TRUE(make_packing_plan(facts, plan));
  ASSERT_EQ(searches_in_turns(facts, plan, configuration(0), MEMORY_BYTES).capped(), 2);
  search_config config = configuration(0);
  config.node_limit = 10000;
  search_counts counts;
  EXPECT_EQ(solve_level(config, MEMORY_BYTES, &counts), STATUS_NO_SOLUTION);
  EXPECT_GE(counts.positions, 10000u);
  EXPECT_LT(counts.positions, 10000u + 300u);
  EXPECT_GT(counts.capped, 0u);
}

}  // namespace
