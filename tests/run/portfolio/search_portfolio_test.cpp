// Which further searches the cores take, by the size of the level.
#include <gtest/gtest.h>

#include <vector>

#include "run/portfolio/search_portfolio.h"
#include "thread_b/node_table.h"

// Found by the vector's comparison and by the test's printing (in the entries' namespace).
bool operator==(const search_entry& a, const search_entry& b) { return a.kind == b.kind && a.config == b.config; }

// A failed order comparison prints each entry in the short form the tables below use, such as F0
// or A2.
void PrintTo(const search_entry& e, std::ostream* os) {
  *os << (e.kind == search_kind::feature ? "F" : "A") << e.config;
}

namespace {

constexpr search_entry A(int32_t k) { return search_entry{search_kind::thread_a, k}; }
constexpr search_entry F(int32_t k) { return search_entry{search_kind::feature, k}; }

TEST(SearchPortfolio, OrderByTheSizeOfTheLevel) {
  const int32_t large = thread_b::STATE_BOXES + 1;
  const struct {
    int32_t count, boxes;
    // Holds as many entries as `count` asks for, so a count of 0 expects an empty list. Sequence
    // matters too: with 17 boxes the third entry is A(2), while the four-entry rows put F(1) there
    // and A(2) last.
    std::vector<search_entry> order;
  } cases[] = {
      {0, 20, {}},
      {1, 10, {F(0)}},
      {3, 17, {F(0), A(1), A(2)}},
      {1, 18, {F(0)}},
      {4, thread_b::STATE_BOXES, {F(0), A(1), F(1), A(2)}},
      {1, large, {F(0)}},
      {4, large, {F(0), A(1), F(1), A(2)}},
  };
  for (const auto& k : cases) EXPECT_EQ(search_portfolio(k.count, k.boxes), k.order) << k.boxes << " boxes";
  EXPECT_EQ(feature_portfolio(3), (std::vector<search_entry>{F(0), F(1), F(2)}));
}

TEST(SearchPortfolio, FeatureSearchJoinsABusyPairAtOnceFrom18BoxesAndOnSmallerLevelsAfterASecond) {
  // The rows sit on both sides of each boundary: 17 and 18 boxes for the delay, STATE_BOXES and
  // one more for joining at all.
  const struct {
    int32_t boxes;
    bool joins;
    // 0 means no wait; -1 goes with `joins` false, where there is no delay to give.
    int64_t after_ms;
  } cases[] = {{1, true, 1000},
               {17, true, 1000},
               {18, true, 0},
               {thread_b::STATE_BOXES, true, 0},
               {thread_b::STATE_BOXES + 1, false, -1}};
  for (const auto& k : cases) {
    EXPECT_EQ(feature_joins_on_phase_two(k.boxes), k.joins) << k.boxes << " boxes";
    EXPECT_EQ(feature_join_after_ms(k.boxes), k.after_ms) << k.boxes << " boxes";
  }
}

}  // namespace
