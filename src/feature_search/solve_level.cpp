#include <algorithm>
#include <cstdint>
#include <memory>

#include "analysis/box_path_writer.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "feature_search/feature_search.h"

namespace feature_search {

namespace {

// Positions a search stores in one turn before the next search has its own; the whole
// search has two turns for every one of a capped search, half of the positions while it
// has both of them beside it.
constexpr uint64_t TURN_POSITIONS = 4096;
constexpr uint64_t MAIN_TURN_POSITIONS = 2 * TURN_POSITIONS;

}  // namespace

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

int32_t capped_searches(const level_facts& facts, const search_config& config) {
  int32_t on_goals = 0;
  for (const int32_t c : facts.start_boxes) on_goals += facts.goal_index[static_cast<size_t>(c)] >= 0 ? 1 : 0;
  return config.capped_stages > 0 && on_goals * 100 > config.capped_above * facts.box_count() ? config.capped_stages
                                                                                              : 0;
}

size_t main_search_bytes(const level_facts& facts, const search_config& config, size_t memory_bytes) {
  return capped_searches(facts, config) > 0 ? memory_bytes / 2 : memory_bytes;
}

int32_t run_in_turns(const level_facts& facts, const packing_plan& plan, const search_config& config,
                     size_t memory_bytes, feature_space_search& main, search_counts& counts,
                     std::vector<box_move>& path) {
  // On a board that starts nearly packed, a solution often shifts boxes along lines of goals
  // with hardly more boxes off the goals than at the start. Searches kept to that few walk
  // their small space through in moments where the whole space hides such a path; they take
  // turns with the whole search, so that neither holds up what the other finds quickly, and
  // one that has made every move it may drops out.
  const int32_t capped = capped_searches(facts, config);
  if (capped == 0) {
    const int32_t status = main.run();
    add_counts(counts, main.counts());
    if (status == STATUS_SOLVED) path = main.solution();
    return status;
  }
  std::vector<std::unique_ptr<feature_space_search>> searches;
  for (int32_t k = 1; k <= capped; ++k) {
    search_config c = config;
    c.extra_off_goals = k;
    c.node_limit = 0;
    searches.push_back(std::make_unique<feature_space_search>(facts, plan, c, (memory_bytes / 2) / capped));
  }
  std::vector<feature_space_search*> live{&main};
  for (auto& s : searches) live.push_back(s.get());
  const bool limited = config.node_limit > 0;
  uint64_t stored = 0;  // by all of them
  int32_t status = STATUS_NO_SOLUTION;
  while (!live.empty()) {
    for (size_t k = 0; k < live.size();) {
      feature_space_search& s = *live[k];
      const uint64_t before = s.counts().positions;
      uint64_t pause_at = before + (&s == &main ? MAIN_TURN_POSITIONS : TURN_POSITIONS);
      if (limited) pause_at = std::min(pause_at, before + (static_cast<uint64_t>(config.node_limit) - stored));
      status = s.run(pause_at);
      stored += s.counts().positions - before;
      if (status == STATUS_SOLVED) {
        path = s.solution();
        break;
      }
      if (status == STATUS_STOPPED) break;
      if (status == SEARCH_PAUSED) {
        ++k;
      } else {
        // Ended without a solution: a capped search gives its memory back.
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        for (auto& owned : searches)
          if (owned.get() == &s) {
            add_counts(counts, owned->counts());
            owned.reset();
          }
      }
      if (limited && stored >= static_cast<uint64_t>(config.node_limit)) {
        status = STATUS_NO_SOLUTION;
        live.clear();
        break;
      }
    }
    if (status == STATUS_SOLVED || status == STATUS_STOPPED) break;
    status = STATUS_NO_SOLUTION;
  }
  add_counts(counts, main.counts());
  for (auto& s : searches)
    if (s) add_counts(counts, s->counts());
  return status;
}

int32_t solve_level(const search_config& config, size_t memory_bytes, search_counts* counts) {
  level_facts facts;
  if (!read_level_facts(facts)) return STATUS_NO_SOLUTION;
  packing_plan plan;
  if (!make_packing_plan(facts, plan, config.plan_keeps_start != 0, config.plan_player_reach)) return STATUS_STOPPED;
  search_config c = config;
  c.node_limit = 0;  // the turns keep to the limit across all the searches
  feature_space_search main(facts, plan, capped_searches(facts, config) > 0 ? c : config,
                            main_search_bytes(facts, config, memory_bytes));
  search_counts sum;
  std::vector<box_move> path;
  const int32_t status = run_in_turns(facts, plan, config, memory_bytes, main, sum, path);
  if (counts != nullptr) *counts = sum;
  if (status != STATUS_SOLVED) return status;
  reset_writer();
  for (const box_move& m : path)
    if (write_box_move(m.to, m.player, m.from) != 1) return STATUS_NO_SOLUTION;
  return STATUS_SOLVED;
}

}  // namespace feature_search
