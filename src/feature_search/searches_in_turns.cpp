/*
 * Runs one uncapped search and a few capped ones in rotation and keeps the solution of whichever
 * finds one first. The constructor fixes the number of capped searches from how packed the start
 * is and splits the memory; run() then calls each live search repeatedly with a higher stopping
 * point. A capped search that ends leaves its counts in ended_ before it is destroyed, so counts()
 * still includes it.
 */
#include "feature_search/searches_in_turns.h"

#include <algorithm>

#include "base/status_codes.h"

namespace feature_search {

namespace {

// Positions a capped search stores in one turn before the next search has its own; the
// whole search twice as many.
constexpr uint64_t TURN_POSITIONS = 4096;
constexpr uint64_t WHOLE_TURN_POSITIONS = 2 * TURN_POSITIONS;

int32_t capped_count(const level_facts& facts, const search_config& config) {
  // Multiplied out, so no percentage is rounded: with 10 boxes and capped_above 50, 5 on goals
  // compares 500 with 500 and gives no capped searches, while 6 compares 600 with 500 and gives
  // capped_stages of them.
  const bool packed = facts.start_boxes_on_goals() * 100 > config.capped_above * facts.box_count();
  return config.capped_stages > 0 && packed ? config.capped_stages : 0;
}

search_config whole_config(const search_config& config, bool capped) {
  search_config c = config;
  if (capped) c.node_limit = 0;  // the turns keep to the limit across all the searches
  return c;
}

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

}  // namespace

searches_in_turns::searches_in_turns(const level_facts& facts, const packing_plan& plan, const search_config& config,
                                     size_t memory_bytes)
    : facts_(facts),
      plan_(plan),
      config_(config),
      capped_count_(capped_count(facts, config)),
      whole_(facts, plan, whole_config(config, capped_count_ > 0), capped_count_ > 0 ? memory_bytes / 2 : memory_bytes) {
  for (int32_t k = 1; k <= capped_count_; ++k) {
    search_config c = whole_config(config, true);
    c.extra_off_goals = k;
    capped_.push_back(std::make_unique<feature_space_search>(facts_, plan_, c, memory_bytes / 2 / capped_count_));
  }
}

int32_t searches_in_turns::run() {
  if (capped_.empty()) {
    const int32_t status = whole_.run();
    if (status == STATUS_SOLVED) path_ = whole_.solution();
    return status;
  }
  std::vector<feature_space_search*> live{&whole_};
  for (auto& s : capped_) live.push_back(s.get());
  const bool limited = config_.node_limit > 0;
  const uint64_t limit = static_cast<uint64_t>(config_.node_limit);
  uint64_t stored = 0;  // by all of them
  // k moves on only after a pause: erasing the entry at k brings the next search into that place,
  // and k wraps to 0 once it passes the last.
  for (size_t k = 0; !live.empty(); k = k < live.size() ? k : 0) {
    feature_space_search& s = *live[k];
    const uint64_t before = s.counts().positions;
    uint64_t pause_at = before + (&s == &whole_ ? WHOLE_TURN_POSITIONS : TURN_POSITIONS);
    // limit - stored cannot wrap, as the loop ends once stored reaches limit. With a limit of
    // 10000, a first turn of 8192 leaves the next search 1808 rather than 4096.
    if (limited) pause_at = std::min(pause_at, before + (limit - stored));
    const int32_t status = s.run(pause_at);
    stored += s.counts().positions - before;
    if (status == STATUS_SOLVED) {
      path_ = s.solution();
      return status;
    }
    if (status == STATUS_STOPPED) return status;
    if (status == SEARCH_PAUSED) {
      ++k;
    } else {
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
      for (auto& owned : capped_)
        if (owned.get() == &s) {
          // The counts are taken before the reset, and counts() skips the null pointer, so they
          // are neither lost nor added twice.
          add_counts(ended_, owned->counts());
          owned.reset();
        }
    }
    if (limited && stored >= limit) break;
  }
  return STATUS_NO_SOLUTION;
}

search_counts searches_in_turns::counts() const {
  search_counts sum = ended_;
  add_counts(sum, whole_.counts());
  for (const auto& s : capped_)
    if (s) add_counts(sum, s->counts());
  return sum;
}

}  // namespace feature_search
