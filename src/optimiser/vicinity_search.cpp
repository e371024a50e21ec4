#include "optimiser/vicinity_search.h"

#include <algorithm>
#include <memory>
#include <queue>
#include <utility>

#include "optimiser/key_table.h"
#include "optimiser/path_vicinity.h"

namespace optimiser {

namespace {

uint64_t split_mix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr int32_t POLL_EVERY = 256;

// One search position: the boxes after a push and the player where the push left him.
struct node {
  uint64_t boxes_key;
  int32_t parent;
  int32_t player;
  int32_t pushes;
  int32_t moves;
  int32_t bound;  // fewest pushes still needed, each box alone
  int32_t push_box;
  int32_t push_dir;
};

}  // namespace

vicinity_search::vicinity_search(const level_copy& level, metric goal) : level_(level), goal_(goal) {
  const size_t cells = static_cast<size_t>(level.cells);
  uint64_t seed = 0x5eed0f0b0c5ULL;
  box_key_.resize(cells);
  player_key_.resize(cells);
  for (size_t c = 0; c < cells; ++c) {
    box_key_[c] = split_mix(seed);
    player_key_[c] = split_mix(seed);
  }
}

vicinity_result vicinity_search::run(const std::vector<push_step>& solution, cost_pair incumbent,
                                     vicinity_shape shape, const optimiser_limits& limits) {
  vicinity_result result;
  const int32_t n = static_cast<int32_t>(level_.boxes.size());
  if (n == 0) return result;
  const size_t cells = static_cast<size_t>(level_.cells);
  const int32_t off = shape.boxes;
  // A near reach lists its vicinity, in up to a half of the memory; boxes anywhere are
  // told by their counts off the solution's positions.
  std::unique_ptr<listed_vicinity> listed;
  std::unique_ptr<path_vicinity> path;
  if (shape.reach > 0) {
    const size_t most_keys = std::max<size_t>(1024, limits.memory_bytes / 2 / key_table::bytes_for(1));
    listed = std::make_unique<listed_vicinity>(level_, box_key_, solution, shape, most_keys, limits);
    if (listed->stopped()) return result;
    if (listed->cut()) {
      result.full = true;
      return result;
    }
  } else {
    path = std::make_unique<path_vicinity>(level_, solution);
  }
  const size_t search_bytes = limits.memory_bytes - (listed ? std::min(listed->bytes(), limits.memory_bytes / 2) : 0);

  // Best first by the metric, with the pushes each box alone still needs as a bound on
  // what is to come: the first goal position taken is the best the vicinity holds.
  const size_t node_bytes = sizeof(node) + sizeof(uint16_t) * static_cast<size_t>(n) + key_table::bytes_for(1) +
                            sizeof(std::pair<cost_pair, int32_t>) * 2;
  const size_t most_nodes = std::max<size_t>(1024, search_bytes / node_bytes / 2);
  std::vector<node> nodes;
  std::vector<uint16_t> node_boxes;
  key_table state_of(most_nodes * 2);
  using entry = std::pair<cost_pair, int32_t>;
  auto later = [](const entry& a, const entry& b) { return b.first < a.first; };
  std::priority_queue<entry, std::vector<entry>, decltype(later)> open(later);
  auto priority = [&](const node& x) {
    cost_pair c = cost_of(goal_, x.pushes, x.moves);
    c.first += x.bound;
    return c;
  };

  node start{};
  start.parent = -1;
  start.player = level_.player;
  for (const int32_t c : level_.boxes) {
    start.boxes_key ^= box_key_[c];
    start.bound += level_.goal_pushes[c];
    node_boxes.push_back(static_cast<uint16_t>(c));
  }
  nodes.push_back(start);
  state_of.put(start.boxes_key ^ player_key_[start.player], 0);
  open.push({priority(start), 0});

  // Walls and the boxes of the position taken: what the player cannot walk into.
  std::vector<uint8_t> box(level_.wall.begin(), level_.wall.end());
  std::vector<uint32_t> want(cells, 0);
  uint32_t mark = 0;
  struct candidate {
    int32_t box;  // its place in the position's boxes
    int32_t dir;
    int32_t bound;
    uint64_t key;
  };
  std::vector<candidate> candidates;
  std::vector<uint16_t> here_boxes;
  std::vector<int32_t> near;
  walk_finder walks(level_);
  int32_t found = -1;
  while (!open.empty()) {
    const auto [at_cost, index] = open.top();
    open.pop();
    const node here = nodes[static_cast<size_t>(index)];
    if (state_of.find(here.boxes_key ^ player_key_[here.player]) != index) continue;  // a better way came later
    if (!(at_cost < incumbent)) break;  // nothing left can beat the incumbent
    if (here.bound == 0) {
      found = index;
      break;
    }
    if (++result.expanded % POLL_EVERY == 0 && limits.reached()) return result;
    // A copy: the children's boxes are appended to the same array, which may move.
    const auto first_box = node_boxes.begin() + static_cast<std::ptrdiff_t>(index) * n;
    here_boxes.assign(first_box, first_box + n);
    // Moving one box changes its count off each position by at most one: with at most
    // off - 1 off some position every child lies in the vicinity, and otherwise the
    // positions near enough decide.
    bool all_in = false;
    if (!listed) {
      all_in = path->count_off(here_boxes.data(), n) < off;
      if (!all_in) path->near_positions(off + 1, near);
    }
    auto child_in = [&](int32_t from, int32_t to, uint64_t key) {
      return listed ? listed->contains(key) : all_in || path->move_within(from, to, off, near);
    };

    for (int32_t i = 0; i < n; ++i) box[here_boxes[i]] = 1;
    // The pushes whose child lies in the vicinity and may still beat the incumbent (by
    // its pushes; the player's walk is not known yet), first: the walk then goes only as
    // far as their cells to push from, and a position with none walks nowhere.
    candidates.clear();
    if (++mark == 0) {
      std::fill(want.begin(), want.end(), 0);
      mark = 1;
    }
    int32_t wanted = 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t b = here_boxes[i];
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t stand = b - level_.offset[d];
        const int32_t to = b + level_.offset[d];
        if (!level_.live[to] || box[to] || box[stand]) continue;
        const int32_t bound = here.bound - level_.goal_pushes[b] + level_.goal_pushes[to];
        if (!(cost_pair{cost_of(goal_, here.pushes + 1, here.moves + 1).first + bound, 0} < incumbent)) continue;
        const uint64_t child_key = here.boxes_key ^ box_key_[b] ^ box_key_[to];
        if (!child_in(b, to, child_key)) continue;
        candidates.push_back({i, d, bound, child_key});
        if (want[stand] != mark) {
          want[stand] = mark;
          ++wanted;
        }
      }
    }
    if (!candidates.empty()) walks.steps_to_marked(box, here.player, want, mark, wanted);
    bool full = false;
    for (const candidate& c : candidates) {
      const int32_t b = here_boxes[c.box];
      const int32_t d = c.dir;
      const int32_t stand = b - level_.offset[d];
      const int32_t to = b + level_.offset[d];
      const int32_t steps = walks.steps_to(stand);
      if (steps < 0) continue;
      node child{};
      child.boxes_key = c.key;
      child.parent = index;
      child.player = b;
      child.pushes = here.pushes + 1;
      child.moves = here.moves + steps + 1;
      child.bound = c.bound;
      child.push_box = b;
      child.push_dir = d;
      const cost_pair child_cost = priority(child);
      if (!(child_cost < incumbent)) continue;
      const uint64_t state = child.boxes_key ^ player_key_[b];
      const int32_t known = state_of.find(state);
      if (known >= 0) {
        const node& old = nodes[static_cast<size_t>(known)];
        if (!(cost_of(goal_, child.pushes, child.moves) < cost_of(goal_, old.pushes, old.moves))) continue;
      }
      const int32_t child_index = static_cast<int32_t>(nodes.size());
      if (nodes.size() >= most_nodes || !state_of.put(state, child_index)) {
        full = true;
        break;
      }
      nodes.push_back(child);
      for (int32_t j = 0; j < n; ++j) node_boxes.push_back(static_cast<uint16_t>(j == c.box ? to : here_boxes[j]));
      open.push({child_cost, child_index});
    }
    for (int32_t i = 0; i < n; ++i) box[here_boxes[i]] = 0;
    if (full) {
      result.full = true;
      return result;
    }
  }
  result.complete = true;
  if (found < 0) return result;
  result.improved = true;
  for (int32_t k = found; nodes[static_cast<size_t>(k)].parent >= 0; k = nodes[static_cast<size_t>(k)].parent)
    result.pushes.push_back({nodes[static_cast<size_t>(k)].push_box, nodes[static_cast<size_t>(k)].push_dir});
  std::reverse(result.pushes.begin(), result.pushes.end());
  return result;
}

}  // namespace optimiser
