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

}  // namespace

bool make_packing_plan(const level_facts& f, packing_plan& plan, bool keep_start) {
  std::vector<uint8_t> start_box(static_cast<size_t>(f.cells), 0);
  for (const int32_t c : f.start_boxes) start_box[static_cast<size_t>(c)] = 1;
  const size_t n = f.goals.size();
  std::vector<uint8_t> filled(static_cast<size_t>(f.cells), 0);
  for (const int32_t g : f.goals) filled[static_cast<size_t>(g)] = 1;
  std::vector<int32_t> dist(static_cast<size_t>(f.cells), -1);
  std::vector<int32_t> queue;
  std::vector<int32_t> taken_off;  // in the order the goals empty
  taken_off.reserve(n);
  while (taken_off.size() < n) {
    if (search_must_stop()) return false;
    int32_t best = -1;
    pull_out best_out;
    for (const int32_t g : f.goals) {
      if (!filled[static_cast<size_t>(g)]) continue;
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
    filled[static_cast<size_t>(best)] = 0;
    taken_off.push_back(best);
  }
  plan.fill_order.assign(taken_off.rbegin(), taken_off.rend());
  plan.rank.assign(static_cast<size_t>(f.cells), -1);
  for (size_t i = 0; i < n; ++i) plan.rank[static_cast<size_t>(plan.fill_order[i])] = static_cast<int32_t>(i);
  return true;
}

}  // namespace feature_search
