// The whole feature-space search: on generated small levels every solution replays and
// every solvable level is solved (the search makes every move in the end, so on a level this
// small it can leave a solvable level unsolved only when its memory is full); and how it
// ends at a node limit, at a passed deadline, on the stop flag and with its memory full.
//
// PUSHSOLVE_FEATURE_SEARCH_LEVELS=N checks N levels instead of the default few hundred;
// PUSHSOLVE_FEATURE_SEED=S starts at seed S.
#include "feature_search/feature_search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "oracle/level_generator.h"
#include "oracle/reference_search.h"
#include "support/test_levels.h"
#include "support/test_support.h"

using namespace feature_search;

namespace {

#ifdef PUSHSOLVE_SANITIZED
constexpr int64_t DEFAULT_LEVELS = 60;
constexpr int64_t RUN_SECONDS = 10;
#else
constexpr int64_t DEFAULT_LEVELS = 400;
constexpr int64_t RUN_SECONDS = 3;
#endif
constexpr size_t MEMORY_BYTES = size_t{64} << 20;
constexpr int32_t PRINTED_FAULTS = 20;

class FeatureSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    stop_flag = STOP_NONE;
    set_deadline_in_ms(RUN_SECONDS * 1000);
  }
  void TearDown() override {
    stop_flag = STOP_NONE;
    set_deadline_in_ms(1000 * 1000);
  }

  // Reads the level and runs the search on it; the level must be accepted.
  static int32_t solve(const std::string& level, const search_config& config,
                       size_t memory = MEMORY_BYTES, search_counts* counts = nullptr) {
    EXPECT_EQ(load_level(level), STATUS_OK);
    solution_text[0] = '\0';
    return solve_level(config, memory, counts);
  }
};

int32_t push_count(const std::string& moves) {
  int32_t pushes = 0;
  for (char m : moves) pushes += m >= 'A' && m <= 'Z';
  return pushes;
}

// Whether the search, run again on the level as read, ends with its memory full.
bool memory_ran_out() {
  level_facts facts;
  packing_plan plan;
  if (!read_level_facts(facts) || !make_packing_plan(facts, plan)) return false;
  feature_space_search search(facts, plan, configuration(0), MEMORY_BYTES);
  search.run();
  return search.memory_full();
}

TEST_F(FeatureSearch, GeneratedLevelsAgreeWithTheExhaustiveSearch) {
  const int64_t levels = env_number("PUSHSOLVE_FEATURE_SEARCH_LEVELS", DEFAULT_LEVELS);
  const uint64_t first_seed = static_cast<uint64_t>(env_number("PUSHSOLVE_FEATURE_SEED", 1));
  int64_t seeds = 0, checked = 0, solvable = 0, faults = 0, memory_full = 0;
  std::map<int32_t, int64_t> statuses;
  auto fault = [&](uint64_t seed, const std::string& level, const std::string& why) {
    if (faults++ < PRINTED_FAULTS) ADD_FAILURE() << "seed " << seed << "\n" << level << why;
  };
  for (uint64_t seed = first_seed; checked < levels && seeds < 100 * levels; ++seed) {
    ++seeds;
    const std::string level = generate_level(seed).text;
    if (load_level(level) != STATUS_OK) continue;
    const reference_answer ref = reference_search(level);
    if (!ref.read) continue;
    ++checked;
    solvable += ref.solvable;
    set_deadline_in_ms(RUN_SECONDS * 1000);
    solution_text[0] = '\0';
    const int32_t status = solve_level(configuration(0), MEMORY_BYTES);
    ++statuses[status];
    const std::string moves = solution_text;
    if (status == STATUS_SOLVED) {
      if (!independent_replay(level, moves)) fault(seed, level, "its solution does not replay: " + moves);
      else if (!ref.solvable) fault(seed, level, "solved a level the reference proves unsolvable: " + moves);
      else if (push_count(moves) < ref.pushes) fault(seed, level, "fewer pushes than the fewest possible: " + moves);
      else if (ref.pushes == 0 && !moves.empty()) fault(seed, level, "an already solved level got moves: " + moves);
    } else if (ref.solvable) {
      set_deadline_in_ms(RUN_SECONDS * 1000);
      if (status == STATUS_NO_SOLUTION && memory_ran_out()) {
        ++memory_full;
      } else {
        fault(seed, level, "ended with status " + std::to_string(status) + "; the reference solves it in " +
                               std::to_string(ref.pushes) + " pushes");
      }
    } else if (status != STATUS_NO_SOLUTION) {
      // Every move of a level this small is made well within the time.
      fault(seed, level, "ended with status " + std::to_string(status) + " on an unsolvable level");
    }
  }
  std::cout << "feature search: " << checked << " levels (" << seeds << " seeds), " << solvable
            << " solvable, " << memory_full << " left unsolved with the memory full, " << faults
            << " faults; statuses:";
  for (auto [status, n] : statuses) std::cout << " " << status << " x" << n;
  std::cout << "\n";
  EXPECT_EQ(checked, levels);
  EXPECT_EQ(faults, 0);
}

TEST_F(FeatureSearch, AlreadySolvedLevelsGetTheEmptySolution) {
  const struct {
    const char* name;
    const char* level;
  } cases[] = {
      {"a box on its goal that can move", "######\n#@*  #\n######\n"},
      {"a box frozen on its goal, which the reader makes a wall", "####\n#@*#\n####\n"},
      {"one of each kind", "######\n#*   #\n# *  #\n#@   #\n######\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::snprintf(solution_text, 8, "RRR");
    EXPECT_EQ(solve(k.level, configuration(0)), STATUS_SOLVED);
    EXPECT_STREQ(solution_text, "");
  }
}

TEST_F(FeatureSearch, NodeLimitEndsTheSearchUnsolved) {
  search_config config = configuration(0);
  search_counts counts;
  ASSERT_EQ(solve(MICROBAN_2, config, MEMORY_BYTES, &counts), STATUS_SOLVED);
  EXPECT_TRUE(independent_replay(MICROBAN_2, solution_text));
  ASSERT_GT(counts.positions, 3u);
  config.node_limit = 3;
  EXPECT_EQ(solve(MICROBAN_2, config, MEMORY_BYTES, &counts), STATUS_NO_SOLUTION);
}

TEST_F(FeatureSearch, StopsOnAPassedDeadlineOrTheStopFlag) {
  for (const bool by_flag : {false, true}) {
    SCOPED_TRACE(by_flag ? "stop flag" : "deadline");
    if (by_flag) stop_flag = STOP_NOW;
    else set_deadline_in_ms(-1);
    search_counts counts;
    EXPECT_EQ(solve(MICROBAN_IV_98, configuration(0), MEMORY_BYTES, &counts), STATUS_STOPPED);
    EXPECT_EQ(counts.picks, 0u);
    stop_flag = STOP_NONE;
  }
}

TEST_F(FeatureSearch, TheLoopAsksTheStopFlagOnEveryPass) {
  ASSERT_EQ(load_level(MICROBAN_IV_98), STATUS_OK);
  level_facts facts;
  packing_plan plan;
  ASSERT_TRUE(read_level_facts(facts));
  ASSERT_TRUE(make_packing_plan(facts, plan));
  feature_space_search search(facts, plan, configuration(0), MEMORY_BYTES);
  uint64_t picks_at_stop = 0;
  search.on_cycle = [&](const feature_space_search& s) {
    stop_flag = STOP_NOW;
    picks_at_stop = s.counts().picks;
  };
  EXPECT_EQ(search.run(), STATUS_STOPPED);
  EXPECT_GT(picks_at_stop, 0u);
  EXPECT_EQ(search.counts().picks, picks_at_stop);  // no move taken once the flag was up
  EXPECT_FALSE(search.memory_full());
}

TEST_F(FeatureSearch, FullMemoryEndsTheSearchUnsolved) {
  ASSERT_EQ(load_level(MICROBAN_IV_98), STATUS_OK);
  level_facts facts;
  packing_plan plan;
  ASSERT_TRUE(read_level_facts(facts));
  ASSERT_TRUE(make_packing_plan(facts, plan));
  // Room for some hundred positions, far fewer than the level needs.
  feature_space_search search(facts, plan, configuration(0), size_t{32} << 10);
  ASSERT_TRUE(search.store().ready());
  EXPECT_EQ(search.run(), STATUS_NO_SOLUTION);
  EXPECT_TRUE(search.memory_full());
  EXPECT_LE(search.store().size(), search.store().capacity());
  // Too little for any store at all: not solved either.
  search_counts counts;
  EXPECT_EQ(solve(MICROBAN_IV_98, configuration(0), 256, &counts), STATUS_NO_SOLUTION);
  EXPECT_EQ(counts.positions, 0u);
}

}  // namespace
