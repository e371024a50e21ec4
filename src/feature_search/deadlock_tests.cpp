/*
 * Goals are handled as bits, 64 to a word, so a box's choices are its reach row masked by what is
 * still free or unseen. A full matching places boxes greedily and then repairs the rest by
 * augmenting paths; set_base keeps such a matching, and matches_moved answers for one moved box
 * from it. Both share goal_owner_, reach_ and pinned_, so a direct call of matches between them
 * would replace the rows matches_moved reads.
 */
#include "feature_search/deadlock_tests.h"

#include "board/region_fills.h"

namespace feature_search {

goal_matching::goal_matching(const level_facts& facts)
    : f_(facts),
      reach_(facts.goals.size()),
      own_goal_(facts.goals.size() * static_cast<size_t>(facts.goal_words)),
      goal_owner_(facts.goals.size(), -1),
      seen_(static_cast<size_t>(facts.goal_words), 0),
      pinned_(facts.goals.size(), 0) {}

// Kuhn's augmenting path from `box` over goals not yet seen in this search.
bool goal_matching::augment(int32_t box) {
  const int32_t words = f_.goal_words;
  const uint64_t* r = pinned_[static_cast<size_t>(box)]
                          ? own_goal_.data() + static_cast<size_t>(box) * static_cast<size_t>(words)
                          : reach_[static_cast<size_t>(box)];
  for (int32_t w = 0; w < words; ++w) {
    uint64_t open = r[w] & ~seen_[static_cast<size_t>(w)];
    while (open != 0) {
      const int32_t bit = __builtin_ctzll(open);
      open &= open - 1;
      // Marked before the recursion, so no deeper call can come back to this goal and the chain of
      // displaced boxes cannot loop.
      seen_[static_cast<size_t>(w)] |= uint64_t{1} << bit;
      const int32_t g = w * 64 + bit;
      const int32_t owner = goal_owner_[static_cast<size_t>(g)];
      // If box 0 holds goal 0 but also reaches goal 1, and box 1 reaches only goal 0, augment(1)
      // calls augment(0), which takes goal 1 and leaves goal 0 to box 1. Owners are written only
      // on success, so a failed search changes none.
      if (owner < 0 || augment(owner)) {
        goal_owner_[static_cast<size_t>(g)] = box;
        return true;
      }
    }
  }
  return false;
}

bool goal_matching::matches(const uint16_t* boxes, const uint8_t* frozen) {
  const int32_t n = static_cast<int32_t>(f_.goals.size());
  const int32_t words = f_.goal_words;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t c = boxes[i];
    reach_[static_cast<size_t>(i)] = f_.reach_of(c);
    pinned_[static_cast<size_t>(i)] = frozen != nullptr && frozen[i] != 0;
    if (pinned_[static_cast<size_t>(i)]) {
      uint64_t* own = own_goal_.data() + static_cast<size_t>(i) * static_cast<size_t>(words);
      for (int32_t w = 0; w < words; ++w) own[w] = 0;
      const int32_t g = f_.goal_index[static_cast<size_t>(c)];
      // A frozen box off the goals can never be given one, which settles the verdict.
      if (g < 0) return false;
      // Goal 70 is bit 6 of word 1.
      own[g >> 6] = uint64_t{1} << (g & 63);
    }
    // Index i serves here as a goal, which clears every owner because there are as many boxes as
    // goals.
    goal_owner_[static_cast<size_t>(i)] = -1;
  }
  // A free goal in reach first (the goal the box stands on, when it can be had), then
  // augmenting paths for the boxes left: the verdict is the same, and on a board of boxes
  // mostly on their goals nearly every box keeps its own at once.
  std::vector<uint64_t>& free = free_;
  free.assign(static_cast<size_t>(words), 0);
  for (int32_t g = 0; g < n; ++g) free[static_cast<size_t>(g >> 6)] |= uint64_t{1} << (g & 63);
  std::vector<int32_t>& left = unplaced_;
  left.clear();
  for (int32_t i = 0; i < n; ++i) {
    const uint64_t* r = pinned_[static_cast<size_t>(i)]
                            ? own_goal_.data() + static_cast<size_t>(i) * static_cast<size_t>(words)
                            : reach_[static_cast<size_t>(i)];
    int32_t placed = -1;
    const int32_t own = f_.goal_index[static_cast<size_t>(boxes[i])];
    if (own >= 0 && (r[own >> 6] & free[static_cast<size_t>(own >> 6)]) >> (own & 63) & 1) placed = own;
    for (int32_t w = 0; w < words && placed < 0; ++w) {
      const uint64_t open = r[w] & free[static_cast<size_t>(w)];
      if (open != 0) placed = w * 64 + __builtin_ctzll(open);
    }
    if (placed >= 0) {
      goal_owner_[static_cast<size_t>(placed)] = i;
      free[static_cast<size_t>(placed >> 6)] &= ~(uint64_t{1} << (placed & 63));
    } else {
      left.push_back(i);
    }
  }
  for (const int32_t i : left) {
    // Each search starts with no goal seen, since the one before may have changed owners.
    for (int32_t w = 0; w < words; ++w) seen_[static_cast<size_t>(w)] = 0;
    // One box without an augmenting path is enough: no other arrangement could place them all.
    if (!augment(i)) return false;
  }
  return true;
}

bool goal_matching::set_base(const uint16_t* boxes) {
  has_base_ = matches(boxes, nullptr);
  if (has_base_) {
    base_owner_ = goal_owner_;
    base_goal_.assign(goal_owner_.size(), -1);
    // With equal counts a full matching leaves no goal unowned, so no index here is -1.
    for (size_t g = 0; g < goal_owner_.size(); ++g) base_goal_[static_cast<size_t>(goal_owner_[g])] = static_cast<int32_t>(g);
  }
  return has_base_;
}

bool goal_matching::matches_moved(int32_t i, int32_t cell) {
  if (!has_base_) return false;
  // Most moves leave the box able to reach the goal it had: the base matching still holds.
  const int32_t own = base_goal_[static_cast<size_t>(i)];
  if (f_.reach_of(cell)[own >> 6] >> (own & 63) & 1) return true;
  const int32_t words = f_.goal_words;
  // The search works on a copy, so the base serves the next move too.
  goal_owner_ = base_owner_;
  for (size_t g = 0; g < goal_owner_.size(); ++g)
    if (goal_owner_[g] == i) goal_owner_[g] = -1;
  const uint64_t* kept = reach_[static_cast<size_t>(i)];
  // augment reads the box's row from reach_, so the new cell's row stands in for the search and
  // the base's is put back afterwards.
  reach_[static_cast<size_t>(i)] = f_.reach_of(cell);
  for (int32_t w = 0; w < words; ++w) seen_[static_cast<size_t>(w)] = 0;
  const bool ok = augment(i);
  reach_[static_cast<size_t>(i)] = kept;
  return ok;
}

bool freezes_off_goal(int32_t* b, int32_t cell) { return freeze_test(b, cell) == 1; }

}  // namespace feature_search
