/*
 * Takes a level from its facts through a packing plan and the searches to written box moves,
 * returning early when a step fails. The caller's counts are filled whatever the searches return,
 * but stay untouched if reading or planning fails before them.
 */
#include "analysis/box_path_writer.h"
#include "base/status_codes.h"
#include "feature_search/feature_search.h"
#include "feature_search/searches_in_turns.h"

namespace feature_search {

int32_t solve_level(const search_config& config, size_t memory_bytes, search_counts* counts) {
  level_facts facts;
  if (!read_level_facts(facts)) return STATUS_NO_SOLUTION;
  packing_plan plan;
  if (!make_packing_plan(facts, plan, config.plan_keeps_start != 0, config.plan_player_reach)) return STATUS_STOPPED;
  searches_in_turns searches(facts, plan, config, memory_bytes);
  const int32_t status = searches.run();
  if (counts != nullptr) *counts = searches.counts();
  if (status != STATUS_SOLVED) return status;
  reset_writer();
  for (const box_move& m : searches.solution())
    if (write_box_move(m.to, m.player, m.from) != 1) return STATUS_NO_SOLUTION;
  return STATUS_SOLVED;
}

}  // namespace feature_search
