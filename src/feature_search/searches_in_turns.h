#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "feature_search/feature_search.h"

namespace feature_search {

// The whole search of a configuration and, on a level that starts more than `capped_above`
// percent packed, the searches kept to 1, 2, ... `capped_stages` boxes off the goals beyond
// the start's, taking turns: on such a board a solution often only shifts boxes along lines
// of goals, and the small space of positions with so few off the goals is walked through in
// moments where the whole space hides that path. Each stores a few thousand positions a turn,
// the whole search twice as many; one that has made every move it may drops out and gives
// its memory back. The whole search has half the memory, the capped ones the rest; the
// configuration's node limit holds for all of them together.
class searches_in_turns {
 public:
  searches_in_turns(const level_facts& facts, const packing_plan& plan, const search_config& config,
                    size_t memory_bytes);
  int32_t capped() const { return capped_count_; }
  // As feature_space_search::run: STATUS_SOLVED by any of them, STATUS_STOPPED, or
  // STATUS_NO_SOLUTION once every one has ended or the node limit is reached.
  int32_t run();
  // The search without the cap, whether or not it found the solution.
  const feature_space_search& whole() const { return whole_; }
  // The box moves of the solution, after STATUS_SOLVED.
  const std::vector<box_move>& solution() const { return path_; }
  // All of them added up (the most cells and the best packing of any).
  search_counts counts() const;

 private:
  const level_facts& facts_;
  const packing_plan& plan_;
  const search_config config_;
  const int32_t capped_count_;
  feature_space_search whole_;
  std::vector<std::unique_ptr<feature_space_search>> capped_;
  search_counts ended_;  // of the capped searches that dropped out
  std::vector<box_move> path_;
};

}  // namespace feature_search
