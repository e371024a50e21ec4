#include "feature_search/goal_precedence.h"

#include <algorithm>

#include "board/board_model.h"
#include "feature_search/features.h"

namespace feature_search {

namespace {

// Cells a lone start box can be pushed to with the cells of `wall` standing as walls too:
// a push needs the cell ahead free and the player's cell behind the box free.
void mark_pushes(const level_facts& f, const std::vector<uint8_t>& wall, std::vector<uint8_t>& seen,
                 std::vector<int32_t>& queue) {
  auto open = [&](int32_t c) {
    return c >= 0 && c < f.cells && f.floor[static_cast<size_t>(c)] == CELL_FLOOR && !wall[static_cast<size_t>(c)];
  };
  std::fill(seen.begin(), seen.end(), 0);
  queue.clear();
  for (const int32_t c : f.start_boxes)
    if (!wall[static_cast<size_t>(c)]) {
      seen[static_cast<size_t>(c)] = 1;
      queue.push_back(c);
    }
  for (size_t head = 0; head < queue.size(); ++head)
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t to = queue[head] + dir_offset[d];
      if (!open(to) || seen[static_cast<size_t>(to)] || !open(queue[head] - dir_offset[d])) continue;
      seen[static_cast<size_t>(to)] = 1;
      queue.push_back(to);
    }
}

// Adds a before b, with what follows from it, unless it is known or b comes before a; true
// when it was added.
bool add_before(goal_precedence& order, int32_t a, int32_t b) {
  if (order.precedes(a, b) || order.precedes(b, a)) return false;
  const auto w = static_cast<size_t>(order.words);
  const uint64_t* from = order.before.data() + static_cast<size_t>(a) * w;
  for (int32_t y = 0; y < order.goals; ++y) {
    if (y != b && !order.precedes(b, y)) continue;
    uint64_t* to = order.before.data() + static_cast<size_t>(y) * w;
    for (size_t k = 0; k < w; ++k) to[k] |= from[k];
    to[a >> 6] |= uint64_t{1} << (a & 63);
  }
  return true;
}

// Rounds of deduction at most: each round walls each goal with the goals known before it.
constexpr int32_t MAX_ROUNDS = 16;

void shut_off_order(const level_facts& f, goal_precedence& order) {
  const int32_t n = order.goals;
  std::vector<uint8_t> wall(static_cast<size_t>(f.cells), 0), seen(static_cast<size_t>(f.cells), 0);
  std::vector<int32_t> queue;
  // A goal no start box reaches on the open board is left out: nothing can be said of it.
  mark_pushes(f, wall, seen, queue);
  std::vector<uint8_t> reachable(static_cast<size_t>(n), 0);
  for (int32_t g = 0; g < n; ++g)
    reachable[static_cast<size_t>(g)] = seen[static_cast<size_t>(f.goals[static_cast<size_t>(g)])];
  for (int32_t round = 0; round < MAX_ROUNDS; ++round) {
    bool grew = false;
    for (int32_t b = 0; b < n; ++b) {
      // b filled, and every goal known to come before it.
      std::fill(wall.begin(), wall.end(), 0);
      wall[static_cast<size_t>(f.goals[static_cast<size_t>(b)])] = 1;
      for (int32_t a = 0; a < n; ++a)
        if (order.precedes(a, b)) wall[static_cast<size_t>(f.goals[static_cast<size_t>(a)])] = 1;
      mark_pushes(f, wall, seen, queue);
      for (int32_t a = 0; a < n; ++a) {
        const int32_t cell = f.goals[static_cast<size_t>(a)];
        if (a == b || !reachable[static_cast<size_t>(a)] || wall[static_cast<size_t>(cell)] ||
            seen[static_cast<size_t>(cell)])
          continue;
        grew = add_before(order, a, b) || grew;
      }
    }
    if (!grew) break;
  }
}

// The room of each floor cell: the pieces of floor the passages between rooms part, a
// passage being a room of its own (numbered after the pieces).
std::vector<int32_t> rooms_of(const level_facts& f) {
  std::vector<int32_t> passage;
  mark_passages(f, passage);
  std::vector<int32_t> room(static_cast<size_t>(f.cells), -1);
  std::vector<int32_t> queue;
  int32_t rooms = 0;
  for (int32_t c = 0; c < f.cells; ++c) {
    if (f.floor[static_cast<size_t>(c)] != CELL_FLOOR || passage[static_cast<size_t>(c)] >= 0 ||
        room[static_cast<size_t>(c)] >= 0)
      continue;
    room[static_cast<size_t>(c)] = rooms;
    queue.assign(1, c);
    for (size_t head = 0; head < queue.size(); ++head)
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t to = queue[head] + dir_offset[d];
        if (to < 0 || to >= f.cells || f.floor[static_cast<size_t>(to)] != CELL_FLOOR ||
            passage[static_cast<size_t>(to)] >= 0 || room[static_cast<size_t>(to)] >= 0)
          continue;
        room[static_cast<size_t>(to)] = rooms;
        queue.push_back(to);
      }
    ++rooms;
  }
  for (int32_t c = 0; c < f.cells; ++c)
    if (passage[static_cast<size_t>(c)] >= 0) room[static_cast<size_t>(c)] = rooms + passage[static_cast<size_t>(c)];
  return room;
}

// The shut-off order, and the plan's order among the goals of each room.
void room_plan_order(const level_facts& f, const packing_plan& plan, goal_precedence& order) {
  shut_off_order(f, order);
  const std::vector<int32_t> room = rooms_of(f);
  const int32_t n = order.goals;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t cb = plan.fill_order[static_cast<size_t>(i)];
    for (int32_t j = 0; j < i; ++j) {
      const int32_t ca = plan.fill_order[static_cast<size_t>(j)];
      if (room[static_cast<size_t>(ca)] == room[static_cast<size_t>(cb)])
        add_before(order, f.goal_index[static_cast<size_t>(ca)], f.goal_index[static_cast<size_t>(cb)]);
    }
  }
}

}  // namespace

void make_goal_precedence(const level_facts& f, const packing_plan& plan, int32_t kind, goal_precedence& order) {
  const int32_t n = static_cast<int32_t>(f.goals.size());
  order.goals = n;
  order.words = (n + 63) / 64;
  order.before.assign(static_cast<size_t>(n) * static_cast<size_t>(order.words), 0);
  if (n == 0) return;
  const bool planned = static_cast<int32_t>(plan.fill_order.size()) == n;
  if (kind == PRECEDENCE_PLAN_BY_ROOM && planned) {
    room_plan_order(f, plan, order);
  } else {
    shut_off_order(f, order);
  }
}

void filled_goals(const goal_precedence& order, const level_facts& f, const int32_t* b, std::vector<uint64_t>& filled) {
  filled.assign(static_cast<size_t>(order.words), 0);
  for (int32_t g = 0; g < order.goals; ++g)
    if (b[f.goals[static_cast<size_t>(g)]] == CELL_BOX) filled[static_cast<size_t>(g >> 6)] |= uint64_t{1} << (g & 63);
}

bool predecessors_filled(const goal_precedence& order, int32_t g, const uint64_t* filled) {
  const uint64_t* need = order.before_of(g);
  for (int32_t k = 0; k < order.words; ++k)
    if (need[k] & ~filled[k]) return false;
  return true;
}

int32_t settled_goals(const goal_precedence& order, const level_facts& f, const int32_t* b,
                      std::vector<uint64_t>& filled) {
  filled_goals(order, f, b, filled);
  int32_t settled = 0;
  for (int32_t g = 0; g < order.goals; ++g)
    if ((filled[static_cast<size_t>(g >> 6)] >> (g & 63) & 1) && predecessors_filled(order, g, filled.data()))
      ++settled;
  return settled;
}

}  // namespace feature_search
