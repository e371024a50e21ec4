#include "optimiser/vicinity_search.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

#include "optimiser/key_table.h"

namespace optimiser {

namespace {

uint64_t split_mix(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

constexpr int32_t FAR = INT32_MAX / 4;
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
  // Pulled back from the goals: the pushes a box alone needs from each cell.
  goal_pushes_.assign(cells, FAR);
  std::vector<int32_t> queue;
  for (int32_t c = 0; c < level.cells; ++c)
    if (level.goal[c]) {
      goal_pushes_[c] = 0;
      queue.push_back(c);
    }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t from = c - level.offset[d];
      const int32_t player = from - level.offset[d];
      if (player < 0 || player >= level.cells || level.wall[from] || level.wall[player]) continue;
      if (goal_pushes_[from] != FAR) continue;
      goal_pushes_[from] = goal_pushes_[c] + 1;
      queue.push_back(from);
    }
  }
  for (int32_t c = 0; c < level.cells; ++c)
    if (level.live[c]) live_cells_.push_back(c);
}

const std::vector<int32_t>& vicinity_search::cells_near(int32_t cell, int32_t reach) {
  if (reach <= 0) return live_cells_;
  if (near_reach_ != reach) {
    near_reach_ = reach;
    near_.assign(static_cast<size_t>(level_.cells), {});
    std::vector<int32_t> steps(static_cast<size_t>(level_.cells), -1);
    std::vector<int32_t> queue;
    for (const int32_t start : live_cells_) {
      queue.assign(1, start);
      steps[start] = 0;
      for (size_t head = 0; head < queue.size(); ++head) {
        const int32_t c = queue[head];
        if (c != start && level_.live[c]) near_[start].push_back(c);
        if (steps[c] == reach) continue;
        for (int32_t d = 0; d < 4; ++d) {
          const int32_t n = c + level_.offset[d];
          if (level_.wall[n] || steps[n] >= 0) continue;
          steps[n] = steps[c] + 1;
          queue.push_back(n);
        }
      }
      for (const int32_t c : queue) steps[c] = -1;
    }
  }
  return near_[cell];
}

vicinity_result vicinity_search::run(const std::vector<push_step>& solution, cost_pair incumbent,
                                     vicinity_shape shape, const optimiser_limits& limits) {
  vicinity_result result;
  const int32_t n = static_cast<int32_t>(level_.boxes.size());
  if (n == 0) return result;
  const size_t cells = static_cast<size_t>(level_.cells);
  const int32_t moved_most = std::min(shape.boxes, n);

  // The vicinity takes up to a half of the memory, the search the rest.
  const size_t vicinity_keys = std::max<size_t>(1024, limits.memory_bytes / 2 / key_table::bytes_for(1));
  key_table vicinity(vicinity_keys * 2);

  // The positions along the solution go in first, so that a cut vicinity still holds them.
  std::vector<std::vector<int32_t>> path;
  std::vector<int32_t> boxes = level_.boxes;
  std::vector<int32_t> index_at(cells, -1);
  for (int32_t i = 0; i < n; ++i) index_at[boxes[i]] = i;
  uint64_t key = 0;
  for (const int32_t c : boxes) key ^= box_key_[c];
  path.push_back(boxes);
  std::vector<uint64_t> path_keys = {key};
  for (const push_step& push : solution) {
    const int32_t i = index_at[push.box];
    if (i < 0) return result;  // pushes that are not of this level
    const int32_t to = push.box + level_.offset[push.dir];
    index_at[push.box] = -1;
    index_at[to] = i;
    boxes[i] = to;
    key ^= box_key_[push.box] ^ box_key_[to];
    path.push_back(boxes);
    path_keys.push_back(key);
  }
  for (const uint64_t k : path_keys) vicinity.put(k, 0);

  // Then, position by position, every choice of up to moved_most boxes, each moved near.
  std::vector<uint8_t> taken(cells, 0);
  std::vector<int32_t> chosen;
  int32_t polls = 0;
  bool stopped = false;
  std::function<bool(size_t, int32_t, uint64_t)> place = [&](size_t at, int32_t first, uint64_t k) {
    const std::vector<int32_t>& here = path[at];
    for (int32_t i = first; i < n; ++i) {
      const int32_t from = here[i];
      const uint64_t lifted = k ^ box_key_[from];
      for (const int32_t to : cells_near(from, shape.reach)) {
        if (taken[to]) continue;
        const uint64_t placed = lifted ^ box_key_[to];
        if (!vicinity.put(placed, 0)) {
          result.cut = true;
          return false;
        }
        if (static_cast<int32_t>(chosen.size()) + 1 < moved_most) {
          taken[to] = 1;
          chosen.push_back(i);
          const bool more = place(at, i + 1, placed);
          chosen.pop_back();
          taken[to] = 0;
          if (!more) return false;
        }
      }
      if (++polls % POLL_EVERY == 0 && limits.reached()) {
        stopped = true;
        return false;
      }
    }
    return true;
  };
  for (size_t at = 0; at < path.size() && !result.cut && !stopped; ++at) {
    for (const int32_t c : path[at]) taken[c] = 1;
    place(at, 0, path_keys[at]);
    for (const int32_t c : path[at]) taken[c] = 0;
  }
  result.positions = vicinity.size();
  if (stopped) return result;

  // Best first by the metric, with the pushes each box alone still needs as a bound on
  // what is to come: the first goal position taken is the best the vicinity holds.
  const size_t node_bytes = sizeof(node) + sizeof(uint16_t) * static_cast<size_t>(n) + key_table::bytes_for(1);
  const size_t most_nodes = std::max<size_t>(1024, (limits.memory_bytes - vicinity.bytes()) / node_bytes / 2);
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
  start.boxes_key = path_keys[0];
  start.parent = -1;
  start.player = level_.player;
  for (const int32_t c : level_.boxes) start.bound += goal_pushes_[c];
  nodes.push_back(start);
  for (const int32_t c : level_.boxes) node_boxes.push_back(static_cast<uint16_t>(c));
  state_of.put(start.boxes_key ^ player_key_[start.player], 0);
  open.push({priority(start), 0});

  std::vector<uint8_t> box(cells, 0);
  std::vector<uint16_t> here_boxes;
  walk_finder walks(level_);
  int32_t found = -1;
  bool full = false;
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
    for (int32_t i = 0; i < n; ++i) box[here_boxes[i]] = 1;
    walks.walk_from(box, here.player);
    for (int32_t i = 0; i < n && !full; ++i) {
      const int32_t b = here_boxes[i];
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t stand = b - level_.offset[d];
        const int32_t to = b + level_.offset[d];
        if (!level_.live[to] || box[to] || level_.wall[to]) continue;
        const int32_t steps = walks.steps_to(stand);
        if (steps < 0) continue;
        const uint64_t child_key = here.boxes_key ^ box_key_[b] ^ box_key_[to];
        if (!vicinity.contains(child_key)) continue;
        node child{};
        child.boxes_key = child_key;
        child.parent = index;
        child.player = b;
        child.pushes = here.pushes + 1;
        child.moves = here.moves + steps + 1;
        child.bound = here.bound - goal_pushes_[b] + goal_pushes_[to];
        child.push_box = b;
        child.push_dir = d;
        const cost_pair child_cost = priority(child);
        if (!(child_cost < incumbent)) continue;
        const uint64_t state = child_key ^ player_key_[b];
        const int32_t known = state_of.find(state);
        if (known >= 0) {
          const node& old = nodes[static_cast<size_t>(known)];
          if (!(cost_of(goal_, child.pushes, child.moves) < cost_of(goal_, old.pushes, old.moves))) continue;
        }
        if (nodes.size() >= most_nodes) {
          full = true;
          break;
        }
        const int32_t child_index = static_cast<int32_t>(nodes.size());
        if (!state_of.put(state, child_index)) {
          full = true;
          break;
        }
        nodes.push_back(child);
        for (int32_t j = 0; j < n; ++j)
          node_boxes.push_back(static_cast<uint16_t>(j == i ? to : here_boxes[j]));
        open.push({child_cost, child_index});
      }
    }
    for (int32_t i = 0; i < n; ++i) box[here_boxes[i]] = 0;
    if (full) {
      result.cut = true;
      break;
    }
  }
  if (found < 0) {
    result.complete = !full;
    return result;
  }
  result.complete = true;
  result.improved = true;
  for (int32_t k = found; nodes[static_cast<size_t>(k)].parent >= 0; k = nodes[static_cast<size_t>(k)].parent)
    result.pushes.push_back({nodes[static_cast<size_t>(k)].push_box, nodes[static_cast<size_t>(k)].push_dir});
  std::reverse(result.pushes.begin(), result.pushes.end());
  return result;
}

}  // namespace optimiser
