#include <algorithm>
#include <cstdint>

#include "analysis/box_path_writer.h"
#include "base/clock.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "feature_search/feature_search.h"

namespace feature_search {

void add_counts(search_counts& sum, const search_counts& c) {
  sum.positions += c.positions;
  sum.picks += c.picks;
  sum.children += c.children;
  sum.duplicates += c.duplicates;
  sum.frozen += c.frozen;
  sum.unmatched += c.unmatched;
  sum.corrals += c.corrals;
  sum.capped += c.capped;
  sum.corral_searches += c.corral_searches;
  sum.advised += c.advised;
  sum.cycles += c.cycles;
  sum.cells = std::max(sum.cells, c.cells);
  sum.best_packing = std::max(sum.best_packing, c.best_packing);
}

int32_t run_capped_stages(const level_facts& facts, const packing_plan& plan, const search_config& config,
                          size_t memory_bytes, search_counts& counts, std::vector<box_move>& path) {
  // On a board that starts nearly packed, a solution often shifts boxes along lines of goals
  // with hardly more boxes off the goals than at the start. Searches that keep to that few
  // go first: their space is small enough to be walked in moments where the whole space
  // hides such a path; a stage that ends without a solution hands on to the next.
  int32_t on_goals = 0;
  for (const int32_t c : facts.start_boxes) on_goals += facts.goal_index[static_cast<size_t>(c)] >= 0 ? 1 : 0;
  if (config.capped_stages <= 0 || on_goals * 100 <= config.capped_above * facts.box_count())
    return STATUS_NO_SOLUTION;
  const bool limited = config.node_limit > 0;
  for (int32_t stage = 1; stage <= config.capped_stages; ++stage) {
    search_config c = config;
    c.extra_off_goals = stage;
    // Under a limit of positions the share is of the positions left, so that the run is
    // the same from one time to the next.
    const int64_t left = limited ? config.node_limit - static_cast<int64_t>(counts.positions) : 0;
    if (limited && left <= 0) return STATUS_NO_SOLUTION;
    c.node_limit = limited ? std::max<int64_t>(1, left * config.capped_share / 100) : 0;
    // Without one, the stage ends within its share of the time left; the run's deadline and
    // this thread's own still hold.
    const int64_t outer_deadline = own_deadline_ms;
    if (!limited) {
      const int64_t now = clock_ms();
      const int64_t until = std::min(deadline_ms, outer_deadline);
      if (until > now) own_deadline_ms = std::min(outer_deadline, now + (until - now) / 100 * config.capped_share);
    }
    feature_space_search search(facts, plan, c, memory_bytes);
    int32_t status = search.run();
    own_deadline_ms = outer_deadline;
    add_counts(counts, search.counts());
    if (status == STATUS_SOLVED) {
      path = search.solution();
      return status;
    }
    if (status == STATUS_STOPPED && search_must_stop()) return status;
  }
  return STATUS_NO_SOLUTION;
}

int32_t solve_level(const search_config& config, size_t memory_bytes, search_counts* counts) {
  level_facts facts;
  if (!read_level_facts(facts)) return STATUS_NO_SOLUTION;
  packing_plan plan;
  if (!make_packing_plan(facts, plan, config.plan_keeps_start != 0, config.plan_player_reach)) return STATUS_STOPPED;
  search_counts sum;
  std::vector<box_move> path;
  int32_t status = run_capped_stages(facts, plan, config, memory_bytes, sum, path);
  const int64_t left = config.node_limit - static_cast<int64_t>(sum.positions);
  if (status == STATUS_NO_SOLUTION && (config.node_limit == 0 || left > 0)) {
    search_config c = config;
    c.node_limit = config.node_limit == 0 ? 0 : left;
    feature_space_search search(facts, plan, c, memory_bytes);
    status = search.run();
    add_counts(sum, search.counts());
    if (status == STATUS_SOLVED) path = search.solution();
  }
  if (counts != nullptr) *counts = sum;
  if (status != STATUS_SOLVED) return status;
  reset_writer();
  for (const box_move& m : path)
    if (write_box_move(m.to, m.player, m.from) != 1) return STATUS_NO_SOLUTION;
  return STATUS_SOLVED;
}

}  // namespace feature_search
