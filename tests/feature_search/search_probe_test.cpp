// The search's probes against the search itself: every child the search stored is a move
// the probe of its parent generates, passes the child tests, and is advised exactly when it
// kept its parent's weight; and probing first leaves a run as it would have been.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "feature_search/feature_search.h"
#include "support/test_levels.h"
#include "support/test_support.h"

using namespace feature_search;

namespace {

constexpr size_t MEMORY_BYTES = size_t{64} << 20;

std::vector<uint16_t> boxes_of(const position_store& store, uint32_t p, int32_t n) {
  return std::vector<uint16_t>(store.boxes(p), store.boxes(p) + n);
}

TEST(SearchProbe, SeesTheStoredChildrenAsTheSearchMadeThem) {
  set_deadline_in_ms(600 * 1000);  // a sanitized build under load takes about a minute
  for (const char* level : {MICROBAN_IV_98, MICROBAN_2, TWO_BOXES}) {
    // The table's first and third, the first with every advisor and feature on, and the
    // first with the goals filled by each partial order.
    for (const int32_t k : {0, 2, 4, 5, 6}) {
      SCOPED_TRACE(std::string(level) + "configuration " + std::to_string(k));
      ASSERT_EQ(load_level(level), STATUS_OK);
      level_facts facts;
      packing_plan plan;
      ASSERT_TRUE(read_level_facts(facts));
      search_config config = configuration(k < SEARCH_CONFIG_COUNT ? k : 0);
      if (k > SEARCH_CONFIG_COUNT) config.partial_plan = k == 5 ? PRECEDENCE_SHUT_OFF : PRECEDENCE_PLAN_BY_ROOM;
      if (k == SEARCH_CONFIG_COUNT) {
        config.advisors |= ADVISOR_HOTSPOT | ADVISOR_OPENER;
        config.features |= FEATURE_HOTSPOTS;
      }
      ASSERT_TRUE(make_packing_plan(facts, plan, config.plan_keeps_start != 0, config.plan_player_reach));
      config.node_limit = 3000;
      feature_space_search search(facts, plan, config, MEMORY_BYTES);
      search.run();
      feature_space_search prober(facts, plan, config, MEMORY_BYTES);
      const position_store& store = search.store();
      const int32_t n = facts.box_count();
      int32_t advised = 0;
      for (uint32_t c = 1; c < store.size(); ++c) {
        const position_header& h = store.header(c);
        const position_header& ph = store.header(h.parent);
        const std::vector<uint16_t> parent = boxes_of(store, h.parent, n);
        const auto probe = prober.probe(parent, ph.player);
        ASSERT_TRUE(probe.loaded);
        const auto m = std::find_if(probe.moves.begin(), probe.moves.end(), [&](const auto& x) {
          return x.from == h.from && x.to == h.to && x.zone == h.zone;
        });
        ASSERT_NE(m, probe.moves.end()) << "child " << c << " is no move of its parent";
        EXPECT_EQ(m->advisors != 0, h.weight == ph.weight) << "child " << c;
        advised += m->advisors != 0;
        const auto v = prober.judge_child(parent, ph.player, h.from, h.to, h.zone);
        EXPECT_TRUE(v.live && !v.frozen && v.matched && !v.corral_dead) << "child " << c;
        EXPECT_EQ(search.find_stored(boxes_of(store, c, n), h.zone), c);
        EXPECT_EQ(prober.probe(boxes_of(store, c, n), h.player).values.key(),
                  search.features_of_cell(h.cell).key())
            << "child " << c;
      }
      EXPECT_GT(advised, 0);
    }
  }
}

TEST(SearchProbe, ProbingFirstLeavesTheRunAlone) {
  set_deadline_in_ms(600 * 1000);  // a sanitized build under load takes about a minute
  ASSERT_EQ(load_level(MICROBAN_IV_98), STATUS_OK);
  level_facts facts;
  packing_plan plan;
  ASSERT_TRUE(read_level_facts(facts));
  search_config config = configuration(0);
  ASSERT_TRUE(make_packing_plan(facts, plan, config.plan_keeps_start != 0, config.plan_player_reach));
  config.node_limit = 3000;
  feature_space_search plain(facts, plan, config, MEMORY_BYTES);
  plain.run();
  feature_space_search probed(facts, plan, config, MEMORY_BYTES);
  const std::vector<uint16_t> start(facts.start_boxes.begin(), facts.start_boxes.end());
  const auto probe = probed.probe(start, facts.player);
  ASSERT_FALSE(probe.moves.empty());
  for (const auto& m : probe.moves) probed.judge_child(start, facts.player, m.from, m.to, m.zone);
  // Last a position other than the start, which the run stores first in the same place.
  std::vector<uint16_t> child = start;
  *std::find(child.begin(), child.end(), static_cast<uint16_t>(probe.moves[0].from)) =
      static_cast<uint16_t>(probe.moves[0].to);
  std::sort(child.begin(), child.end());
  ASSERT_TRUE(probed.probe(child, probe.moves[0].zone).loaded);
  probed.run();
  const search_counts& a = plain.counts();
  const search_counts& b = probed.counts();
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_EQ(a.picks, b.picks);
  EXPECT_EQ(a.children, b.children);
  EXPECT_EQ(a.duplicates, b.duplicates);
  EXPECT_EQ(a.frozen + a.unmatched + a.corrals, b.frozen + b.unmatched + b.corrals);
  EXPECT_EQ(a.advised, b.advised);
  EXPECT_EQ(a.cells, b.cells);
}

}  // namespace
