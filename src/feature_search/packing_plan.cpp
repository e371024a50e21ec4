#include "feature_search/packing_plan.h"

#include <algorithm>

#include "base/run_state.h"
#include "board/board_model.h"

namespace feature_search {

namespace {

// How freely the box on `goal` pulls off with the boxes on `filled` standing: the cells it
// can be pulled to (any side, the player anywhere a pull needs him), counting only when one
// of them is off the goals; and the fewest pulls to such a cell.
struct pull_out {
  int32_t cells = 0;
  int32_t pulls_to_floor = -1;
};

pull_out measure(const level_facts& f, const std::vector<uint8_t>& filled, int32_t goal,
                 std::vector<int32_t>& dist, std::vector<int32_t>& queue) {
  pull_out r;
  queue.clear();
  queue.push_back(goal);
  dist[static_cast<size_t>(goal)] = 0;
  auto free_cell = [&](int32_t c) {
    return f.floor[static_cast<size_t>(c)] == CELL_FLOOR && !filled[static_cast<size_t>(c)];
  };
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    if (f.goal_index[static_cast<size_t>(c)] < 0 && r.pulls_to_floor < 0)
      r.pulls_to_floor = dist[static_cast<size_t>(c)];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t to = c + dir_offset[d];
      const int32_t back = to + dir_offset[d];
      if (!free_cell(to) || !free_cell(back) || dist[static_cast<size_t>(to)] >= 0) continue;
      dist[static_cast<size_t>(to)] = dist[static_cast<size_t>(c)] + 1;
      queue.push_back(to);
    }
  }
  for (const int32_t c : queue) dist[static_cast<size_t>(c)] = -1;
  r.cells = static_cast<int32_t>(queue.size());
  return r;
}

// The floor the player can walk with the boxes on `filled` standing, from where the boxes
// come from: the start's player cell and the start's boxes off the goals. Taking a box off
// backwards needs the player on the cell it is pulled onto, so a goal deep in a room whose
// way in its neighbours block cannot empty before them.
void mark_player_floor(const level_facts& f, const std::vector<uint8_t>& filled, std::vector<uint8_t>& walk,
                       std::vector<int32_t>& queue) {
  std::fill(walk.begin(), walk.end(), 0);
  queue.clear();
  auto seed = [&](int32_t c) {
    if (f.floor[static_cast<size_t>(c)] != CELL_FLOOR || filled[static_cast<size_t>(c)] || walk[static_cast<size_t>(c)])
      return;
    walk[static_cast<size_t>(c)] = 1;
    queue.push_back(c);
  };
  seed(f.player);
  for (const int32_t c : f.start_boxes)
    if (f.goal_index[static_cast<size_t>(c)] < 0) seed(c);
  for (size_t head = 0; head < queue.size(); ++head)
    for (int32_t d = 0; d < 4; ++d) seed(queue[head] + dir_offset[d]);
}

// Whether the box on `goal` can be pulled off the goals with the player coming from the
// walkable floor: every pull needs him on the cell the box comes to, which he must reach
// around the box, and the cell behind free. It ends when the box stands off the goals and
// the player's floor holds where the box may have come from: with `sources`, a loose start
// box not yet given to another goal, which the box then takes; without, any loose start box
// or the player's start. The search over (box, player) is cut at `limit` pulls, and a cut
// search counts as a way out that takes no start box.
class player_pulls {
 public:
  static constexpr int32_t NO_WAY = -1;

  player_pulls(const level_facts& f, bool sources)
      : f_(f), sources_(sources), seen_(static_cast<size_t>(f.cells) * 4, 0), mark_(static_cast<size_t>(f.cells), 0) {
    seed_.assign(static_cast<size_t>(f.cells), 0);
    if (!sources) seed_[static_cast<size_t>(f.player)] = 1;
    for (const int32_t c : f.start_boxes)
      if (f.goal_index[static_cast<size_t>(c)] < 0) seed_[static_cast<size_t>(c)] = 1;
  }

  // NO_WAY, the loose start box the way out takes, or f.cells for one that takes none.
  int32_t way_out(const std::vector<uint8_t>& filled, const std::vector<uint8_t>& walk, int32_t goal, int32_t limit) {
    states_.clear();
    int32_t out = NO_WAY;
    // The first pull: the player walks up to the box as the board stands.
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t to = goal + dir_offset[d];
      if (walk[static_cast<size_t>(to)] && free(filled, to + dir_offset[d], goal)) visit(to, d);
    }
    for (size_t head = 0; head < states_.size() && out == NO_WAY; ++head) {
      if (static_cast<int32_t>(head) >= limit) {
        out = f_.cells;
        break;
      }
      const int32_t box = states_[head] >> 2;
      const int32_t player = box + dir_offset[states_[head] & 3];
      const int32_t home = reach(filled, box, player);
      if (home >= 0 && f_.goal_index[static_cast<size_t>(box)] < 0) out = sources_ ? home : f_.cells;
      for (int32_t d = 0; d < 4 && out == NO_WAY; ++d) {
        const int32_t to = box + dir_offset[d];
        if (mark_[static_cast<size_t>(to)] == generation_ && free(filled, to + dir_offset[d], box)) visit(to, d);
      }
    }
    for (const int32_t s : states_) seen_[static_cast<size_t>(s)] = 0;
    return out;
  }

  // The start box `cell` now belongs to a goal.
  void take(int32_t cell) {
    if (sources_ && cell >= 0 && cell < f_.cells) seed_[static_cast<size_t>(cell)] = 0;
  }

 private:
  bool free(const std::vector<uint8_t>& filled, int32_t c, int32_t box) const {
    return c != box && f_.floor[static_cast<size_t>(c)] == CELL_FLOOR && !filled[static_cast<size_t>(c)];
  }
  void visit(int32_t box, int32_t d) {
    const int32_t key = box * 4 + d;
    if (seen_[static_cast<size_t>(key)]) return;
    seen_[static_cast<size_t>(key)] = 1;
    states_.push_back(key);
  }
  // Marks the player's floor with the box standing; returns the nearest cell in it that a
  // box may have come from (the box's own cell counts), or -1.
  int32_t reach(const std::vector<uint8_t>& filled, int32_t box, int32_t player) {
    if (++generation_ == 0) {
      std::fill(mark_.begin(), mark_.end(), 0);
      generation_ = 1;
    }
    int32_t home = seed_[static_cast<size_t>(box)] ? box : -1;
    queue_.clear();
    queue_.push_back(player);
    mark_[static_cast<size_t>(player)] = generation_;
    for (size_t head = 0; head < queue_.size(); ++head) {
      const int32_t c = queue_[head];
      if (home < 0 && seed_[static_cast<size_t>(c)]) home = c;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t to = c + dir_offset[d];
        if (mark_[static_cast<size_t>(to)] == generation_ || !free(filled, to, box)) continue;
        mark_[static_cast<size_t>(to)] = generation_;
        queue_.push_back(to);
      }
    }
    return home;
  }

  const level_facts& f_;
  const bool sources_;
  std::vector<uint8_t> seed_;
  std::vector<uint8_t> seen_;
  std::vector<uint32_t> mark_;
  uint32_t generation_ = 0;
  std::vector<int32_t> states_;
  std::vector<int32_t> queue_;
};

// Cells whose wall would cut the bare floor (every box lifted) in two or more: the doors
// between rooms. Only the goals among the start's box cells are asked about.
std::vector<uint8_t> cutting_goals(const level_facts& f) {
  std::vector<uint8_t> cuts(static_cast<size_t>(f.cells), 0);
  std::vector<uint32_t> mark(static_cast<size_t>(f.cells), 0);
  std::vector<int32_t> queue;
  uint32_t generation = 0;
  for (const int32_t g : f.start_boxes) {
    if (f.goal_index[static_cast<size_t>(g)] < 0) continue;
    ++generation;
    mark[static_cast<size_t>(g)] = generation;
    int32_t pieces = 0;
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t s = g + dir_offset[d];
      if (f.floor[static_cast<size_t>(s)] != CELL_FLOOR || mark[static_cast<size_t>(s)] == generation) continue;
      ++pieces;
      queue.assign(1, s);
      mark[static_cast<size_t>(s)] = generation;
      for (size_t head = 0; head < queue.size(); ++head)
        for (int32_t e = 0; e < 4; ++e) {
          const int32_t to = queue[head] + dir_offset[e];
          if (f.floor[static_cast<size_t>(to)] != CELL_FLOOR || mark[static_cast<size_t>(to)] == generation) continue;
          mark[static_cast<size_t>(to)] = generation;
          queue.push_back(to);
        }
    }
    cuts[static_cast<size_t>(g)] = pieces > 1;
  }
  return cuts;
}

// Pulls a box may make in the player-aware test before it counts as free.
constexpr int32_t PLAYER_PULL_LIMIT = 256;

}  // namespace

bool make_packing_plan(const level_facts& f, packing_plan& plan, bool keep_start, int32_t player_reach) {
  // A goal filled at the start stays early in the order unless it is a door between rooms,
  // which filled early would shut boxes out of the room behind it.
  std::vector<uint8_t> start_box(static_cast<size_t>(f.cells), 0);
  const std::vector<uint8_t> doors = keep_start ? cutting_goals(f) : std::vector<uint8_t>();
  for (const int32_t c : f.start_boxes) start_box[static_cast<size_t>(c)] = !keep_start || !doors[static_cast<size_t>(c)];
  const size_t n = f.goals.size();
  std::vector<uint8_t> filled(static_cast<size_t>(f.cells), 0);
  for (const int32_t g : f.goals) filled[static_cast<size_t>(g)] = 1;
  std::vector<int32_t> dist(static_cast<size_t>(f.cells), -1);
  std::vector<int32_t> queue;
  std::vector<uint8_t> walk(static_cast<size_t>(f.cells), 0);
  player_pulls pulls(f, player_reach >= 2);
  std::vector<int32_t> way_out(static_cast<size_t>(f.cells), player_pulls::NO_WAY);
  std::vector<uint8_t> on_start(static_cast<size_t>(f.cells), 0);
  for (const int32_t c : f.start_boxes) on_start[static_cast<size_t>(c)] = 1;
  std::vector<int32_t> taken_off;  // in the order the goals empty
  taken_off.reserve(n);
  while (taken_off.size() < n) {
    if (search_must_stop()) return false;
    int32_t best = -1;
    pull_out best_out;
    // With the player's reach, a box he cannot get at waits while one he can get at is left;
    // when none is, every box may go, as without it.
    bool reach_first = false;
    if (player_reach > 0) {
      mark_player_floor(f, filled, walk, queue);
      for (const int32_t g : f.goals) {
        if (!filled[static_cast<size_t>(g)]) continue;
        // Giving start boxes to goals, a box that starts on its goal may simply stay there.
        if (player_reach >= 2 && on_start[static_cast<size_t>(g)]) {
          way_out[static_cast<size_t>(g)] = f.cells;
        } else {
          filled[static_cast<size_t>(g)] = 0;
          way_out[static_cast<size_t>(g)] = pulls.way_out(filled, walk, g, PLAYER_PULL_LIMIT);
          filled[static_cast<size_t>(g)] = 1;
        }
        reach_first = reach_first || way_out[static_cast<size_t>(g)] != player_pulls::NO_WAY;
      }
    }
    for (const int32_t g : f.goals) {
      if (!filled[static_cast<size_t>(g)]) continue;
      if (reach_first && way_out[static_cast<size_t>(g)] == player_pulls::NO_WAY) continue;
      filled[static_cast<size_t>(g)] = 0;
      const pull_out out = measure(f, filled, g, dist, queue);
      filled[static_cast<size_t>(g)] = 1;
      if (out.pulls_to_floor < 0) continue;
      // A goal empty at the start before one filled (when the start is kept), then the box
      // that reaches most cells, then the one nearest the floor off the goals.
      const bool kept = keep_start && start_box[static_cast<size_t>(g)];
      const bool best_kept = best >= 0 && keep_start && start_box[static_cast<size_t>(best)];
      if (best < 0 || (!kept && best_kept) ||
          (kept == best_kept && (out.cells > best_out.cells ||
                                 (out.cells == best_out.cells && out.pulls_to_floor < best_out.pulls_to_floor)))) {
        best = g;
        best_out = out;
      }
    }
    if (best < 0) {
      // No box left pulls off: they stay as a closed group, taken off in goal order.
      for (const int32_t g : f.goals)
        if (filled[static_cast<size_t>(g)]) {
          best = g;
          break;
        }
    }
    if (reach_first) pulls.take(way_out[static_cast<size_t>(best)]);
    filled[static_cast<size_t>(best)] = 0;
    taken_off.push_back(best);
  }
  plan.fill_order.assign(taken_off.rbegin(), taken_off.rend());
  plan.rank.assign(static_cast<size_t>(f.cells), -1);
  for (size_t i = 0; i < n; ++i) plan.rank[static_cast<size_t>(plan.fill_order[i])] = static_cast<int32_t>(i);
  return true;
}

}  // namespace feature_search
