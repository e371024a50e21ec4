/*
 * Finds shortest player walks and converts between move strings and push lists. pushes_of replays
 * letters and keeps just the pushes; play_pushes goes the other way, walking to the cell behind
 * each box before pushing it, and walk_pushes does that from the level's start. A walk_finder
 * reuses its arrays, so the steps and directions of one search must be read before the next
 * begins.
 */
#include "optimiser/player_walks.h"

#include <algorithm>

#include "base/move_string.h"

namespace optimiser {

namespace {

// Both strings are indexed by direction in the order of level_copy's offset: up, right, down,
// left.
constexpr char WALK_LETTERS[] = "urdl";
constexpr char PUSH_LETTERS[] = "URDL";

}  // namespace

walk_finder::walk_finder(const level_copy& level)
    : level_(level),
      steps_(static_cast<size_t>(level.cells), 0),
      last_dir_(static_cast<size_t>(level.cells), 0),
      seen_(static_cast<size_t>(level.cells), 0) {
  queue_.assign(static_cast<size_t>(level.cells), 0);
}

void walk_finder::walk_from(const std::vector<uint8_t>& box, int32_t from, int32_t target) {
  // A cell counts as seen when it holds the current round, which saves clearing seen_ for each
  // search. When the counter wraps to 0, old marks could match new rounds, so they are wiped and
  // counting restarts at 1.
  if (++round_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    round_ = 1;
  }
  size_t tail = 0;
  seen_[from] = round_;
  steps_[from] = 0;
  queue_[tail++] = from;
  for (size_t head = 0; head < tail; ++head) {
    const int32_t c = queue_[head];
    // Breadth-first order makes the steps to target final here, so cells further away are left
    // unvisited. A target that cannot be reached makes the search cover the whole area open to the
    // player.
    if (c == target) return;
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t n = c + level_.offset[d];
      if (level_.wall[n] || box[n] || seen_[n] == round_) continue;
      seen_[n] = round_;
      steps_[n] = steps_[c] + 1;
      last_dir_[n] = static_cast<uint8_t>(d);
      queue_[tail++] = n;
    }
  }
}

void walk_finder::steps_to_marked(const std::vector<uint8_t>& blocked, int32_t from, const std::vector<uint32_t>& want,
                                  uint32_t mark, int32_t wanted) {
  if (++round_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    round_ = 1;
  }
  int32_t* const queue = queue_.data();
  const uint8_t* const closed = blocked.data();
  uint32_t* const seen = seen_.data();
  int32_t* const steps = steps_.data();
  const uint32_t round = round_;
  const int32_t offsets[4] = {level_.offset[0], level_.offset[1], level_.offset[2], level_.offset[3]};
  size_t tail = 0;
  seen[from] = round;
  steps[from] = 0;
  queue[tail++] = from;
  // The starting cell counts too: with 2 wanted and the start marked, one more is looked for. If
  // fewer can be reached, the loop ends when the queue runs out.
  if (want[from] == mark) --wanted;
  for (size_t head = 0; head < tail && wanted > 0; ++head) {
    const int32_t c = queue[head];
    const int32_t next_steps = steps[c] + 1;
    for (const int32_t offset : offsets) {
      const int32_t n = c + offset;
      // Walls are not tested separately, so blocked has to include them as well as the boxes. No
      // directions are stored either, so append_walk cannot follow this search.
      if (closed[n] || seen[n] == round) continue;
      seen[n] = round;
      steps[n] = next_steps;
      queue[tail++] = n;
      if (want[n] == mark) --wanted;
    }
  }
}

void walk_finder::append_walk(int32_t cell, std::string& moves) const {
  const size_t start = moves.size();
  // Follows the directions back from cell to the start, where steps_ is 0, so a walk right, right,
  // down comes out as "drr". Only the part added here is then reversed, to "rrd", and earlier
  // moves stay as they were.
  for (int32_t c = cell; steps_[c] > 0; c -= level_.offset[last_dir_[c]]) moves.push_back(WALK_LETTERS[last_dir_[c]]);
  std::reverse(moves.begin() + static_cast<std::ptrdiff_t>(start), moves.end());
}

bool pushes_of(const level_copy& level, std::string_view moves, std::vector<push_step>& pushes) {
  pushes.clear();
  std::vector<uint8_t> box(static_cast<size_t>(level.cells), 0);
  for (const int32_t c : level.boxes) box[c] = 1;
  int32_t player = level.player;
  for (const char letter : moves) {
    const int32_t code = move_letter_code(letter);
    if (code < 0) return false;
    const int32_t d = code & 3;
    const int32_t next = player + level.offset[d];
    // The letter's case must agree with the board: a push letter needs a box ahead and a walk
    // letter needs none. Code 6, for example, is a push in direction 2, down.
    if (level.wall[next] || (box[next] != 0) != (code >= 4)) return false;
    if (code >= 4) {
      const int32_t to = next + level.offset[d];
      if (level.wall[to] || box[to]) return false;
      box[next] = 0;
      box[to] = 1;
      pushes.push_back({next, d});
    }
    player = next;
  }
  return true;
}

bool solves(const level_copy& level, std::string_view moves) {
  std::vector<push_step> pushes;
  if (!pushes_of(level, moves, pushes)) return false;
  std::vector<uint8_t> box(static_cast<size_t>(level.cells), 0);
  for (const int32_t c : level.boxes) box[c] = 1;
  // pushes_of has already checked each push, so this replay needs no tests of its own.
  for (const push_step& push : pushes) {
    box[push.box] = 0;
    box[push.box + level.offset[push.dir]] = 1;
  }
  for (int32_t c = 0; c < level.cells; ++c)
    if (box[c] && !level.goal[c]) return false;
  return true;
}

int64_t play_pushes(const level_copy& level, walk_finder& walks, const std::vector<push_step>& pushes, size_t from,
                    size_t to, std::vector<uint8_t>& box, int32_t& player, std::string* moves) {
  // Counts walking steps only; the pushes come on top, one move each. After a failure, box and
  // player keep the state reached by the pushes played before it.
  int64_t steps = 0;
  for (size_t t = from; t < to; ++t) {
    const push_step& push = pushes[t];
    const int32_t stand = push.box - level.offset[push.dir];
    const int32_t target = push.box + level.offset[push.dir];
    if (!box[push.box] || level.wall[target] || box[target]) return -1;
    walks.walk_from(box, player, stand);
    const int32_t walked = walks.steps_to(stand);
    if (walked < 0) return -1;
    steps += walked;
    if (moves) {
      walks.append_walk(stand, *moves);
      moves->push_back(PUSH_LETTERS[push.dir]);
    }
    box[push.box] = 0;
    box[target] = 1;
    // The player ends where the box was, so a second push of the same box in the same direction
    // needs a walk of 0 steps.
    player = push.box;
  }
  return steps;
}

bool walk_pushes(const level_copy& level, const std::vector<push_step>& pushes, std::string& moves) {
  moves.clear();
  std::vector<uint8_t> box(static_cast<size_t>(level.cells), 0);
  for (const int32_t c : level.boxes) box[c] = 1;
  walk_finder walks(level);
  int32_t player = level.player;
  // Zero steps is a success, as when the player already stands behind the box, so only a negative
  // result means failure.
  return play_pushes(level, walks, pushes, 0, pushes.size(), box, player, &moves) >= 0;
}

}  // namespace optimiser
