/*
 * Turns a board into the counts that place it in feature space, splitting the work between tables
 * made per level and cheap lookups made per board. build_feature_maps and build_hot_cuts fill
 * separate parts of feature_maps, both by pulling a box backwards from goals over the floor, with
 * some cells added as walls. The per-board counts then look up each box's cell in those tables, so
 * the tables must be built first; tables left empty give counts of 0. The packing prefix selects
 * the row that boxes_out_of_plan reads.
 */
#include "feature_search/features.h"

#include <algorithm>

#include "board/board_model.h"
#include "board/region_fills.h"

namespace feature_search {

// Stops at the first goal in fill order without a box, so later goals do not count: with the
// first, second and fourth goals filled the result is 2.
int32_t packed_prefix(const packing_plan& plan, const int32_t* b) {
  int32_t k = 0;
  const int32_t n = static_cast<int32_t>(plan.fill_order.size());
  while (k < n && b[plan.fill_order[static_cast<size_t>(k)]] == CELL_BOX) ++k;
  return k;
}

int32_t floor_regions(const level_facts& f, const int32_t* b, int32_t player,
                      std::vector<int32_t>& mark, int32_t* zone) {
  // Only the first f.cells entries are cleared, so mark may be longer but not shorter. The
  // player's region is filled first because its result is the zone, and it counts as region 1.
  std::fill(mark.begin(), mark.begin() + f.cells, 0);
  *zone = zone_fill(b, mark.data(), player);
  int32_t regions = 1;
  for (int32_t c = 0; c < f.cells; ++c) {
    if (b[c] != CELL_FLOOR || mark[static_cast<size_t>(c)] != 0) continue;
    // The result is not needed here; the marks left by the fill keep the region's other cells from
    // being counted again.
    zone_fill(b, mark.data(), c);
    ++regions;
  }
  return regions;
}

// Finds a corridor cell without an id and floods through adjoining corridor cells, so a run shares
// one id. It reads f.floor, where boxes are lifted, so the result holds for every board of the
// level.
int32_t mark_passages(const level_facts& f, std::vector<int32_t>& passage) {
  passage.assign(static_cast<size_t>(f.cells), -1);
  int32_t passages = 0;
  auto open = [&](int32_t c) { return c >= 0 && c < f.cells && f.floor[static_cast<size_t>(c)] == CELL_FLOOR; };
  auto corridor = [&](int32_t c) {
    if (!open(c)) return false;
    // Needs dir_offset entries 0 and 2 to be opposite, and 1 and 3 likewise. Bends, dead ends and
    // junctions fail both tests, so a winding passage gets a separate id for each straight
    // stretch.
    const bool vertical = open(c + dir_offset[0]) && open(c + dir_offset[2]) && !open(c + dir_offset[1]) &&
                          !open(c + dir_offset[3]);
    const bool horizontal = open(c + dir_offset[1]) && open(c + dir_offset[3]) && !open(c + dir_offset[0]) &&
                            !open(c + dir_offset[2]);
    return vertical || horizontal;
  };
  std::vector<int32_t> queue;
  for (int32_t c = 0; c < f.cells; ++c) {
    if (passage[static_cast<size_t>(c)] >= 0 || !corridor(c)) continue;
    const int32_t id = passages++;
    queue.assign(1, c);
    passage[static_cast<size_t>(c)] = id;
    for (size_t head = 0; head < queue.size(); ++head)
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t n = queue[head] + dir_offset[d];
        if (passage[static_cast<size_t>(n)] >= 0 || !corridor(n)) continue;
        passage[static_cast<size_t>(n)] = id;
        queue.push_back(n);
      }
  }
  return passages;
}

void build_feature_maps(const level_facts& f, const packing_plan& plan, int32_t lookahead,
                        feature_maps& maps) {
  maps.passages = mark_passages(f, maps.passage);
  std::vector<int32_t> queue;

  const int32_t n = static_cast<int32_t>(plan.fill_order.size());
  maps.lookahead = lookahead;
  // Prefixes run from 0 to n, hence n + 1 rows. Zero means not out of plan, so the rows skipped
  // below are already right.
  maps.out_of_plan.assign(static_cast<size_t>(n + 1) * static_cast<size_t>(f.cells), 0);
  std::vector<uint8_t> wall(static_cast<size_t>(f.cells));
  std::vector<uint8_t> reach(static_cast<size_t>(f.cells));
  for (int32_t k = 0; k <= n; ++k) {
    // With 10 goals and a lookahead of 3, k = 6 walls the first 9 goals and pulls from the last
    // one; from k = 7 on the row stays zero.
    const int32_t filled = std::min(n, k + lookahead);
    if (filled >= n) continue;  // every goal left is among the next ones: nothing is lost
    for (int32_t c = 0; c < f.cells; ++c) wall[static_cast<size_t>(c)] = f.floor[static_cast<size_t>(c)] != CELL_FLOOR;
    for (int32_t i = 0; i < filled; ++i) wall[static_cast<size_t>(plan.fill_order[static_cast<size_t>(i)])] = 1;
    // Pulls backwards from every goal left at once.
    std::fill(reach.begin(), reach.end(), 0);
    queue.clear();
    // One queue seeded with all remaining goals makes reach mean that at least one of them can be
    // attained, without telling which.
    for (int32_t i = filled; i < n; ++i) {
      const int32_t g = plan.fill_order[static_cast<size_t>(i)];
      reach[static_cast<size_t>(g)] = 1;
      queue.push_back(g);
    }
    for (size_t head = 0; head < queue.size(); ++head)
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t to = queue[head] + dir_offset[d];
        const int32_t back = to + dir_offset[d];
        // The box comes to `to` and the player steps back onto `back`, so both must be free. `to`
        // is tested first: behind a border wall, back may lie off the board and must not be read.
        if (wall[static_cast<size_t>(to)] || wall[static_cast<size_t>(back)] || reach[static_cast<size_t>(to)]) continue;
        reach[static_cast<size_t>(to)] = 1;
        queue.push_back(to);
      }
    uint8_t* row = maps.out_of_plan.data() + static_cast<size_t>(k) * static_cast<size_t>(f.cells);
    // Walled cells stay 0, so a box already standing on one of the first `filled` goals is not
    // counted.
    for (int32_t c = 0; c < f.cells; ++c)
      row[c] = !wall[static_cast<size_t>(c)] && !reach[static_cast<size_t>(c)] ? 1 : 0;
  }
}

namespace {

// Cells from which a lone box can be pushed onto `goal`, `blocked` standing as a wall too
// (-1 for none): pulls backwards from the goal. The count, and the cells in `seen`.
int32_t pull_reach(const level_facts& f, int32_t goal, int32_t blocked, std::vector<uint8_t>& seen,
                   std::vector<int32_t>& queue) {
  std::fill(seen.begin(), seen.end(), 0);
  auto open = [&](int32_t c) { return c != blocked && f.floor[static_cast<size_t>(c)] == CELL_FLOOR; };
  queue.assign(1, goal);
  seen[static_cast<size_t>(goal)] = 1;
  for (size_t head = 0; head < queue.size(); ++head)
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t to = queue[head] + dir_offset[d];
      const int32_t back = to + dir_offset[d];
      // `to` lies midway between the current cell and `back`, so the range check on back covers
      // both, and it must come before seen[to] is read.
      if (back < 0 || back >= f.cells || seen[static_cast<size_t>(to)] || !open(to) || !open(back)) continue;
      seen[static_cast<size_t>(to)] = 1;
      queue.push_back(to);
    }
  // Each reached cell is queued once, the goal included, so the count is at least 1.
  return static_cast<int32_t>(queue.size());
}

// Pulls walked at most for the hotspot table: beyond it the level goes without.
constexpr int64_t HOT_CUT_WORK = 40'000'000;

}  // namespace

// Works in two passes: the first measures each goal's undisturbed reach and estimates the work,
// the second repeats the pulls with a wall on each cell that could matter. The table is reset
// first and allocated only once the estimate passes, so giving up leaves hot_words at 0 and
// hotspot_boxes returns 0.
void build_hot_cuts(const level_facts& f, feature_maps& maps) {
  maps.hot_words = 0;
  maps.hot_cut.clear();
  const int32_t words = f.goal_words;
  if (words == 0) return;
  std::vector<uint8_t> reach(static_cast<size_t>(f.cells)), seen(static_cast<size_t>(f.cells));
  std::vector<int32_t> queue, cells;
  // A wall on a cell changes a goal's pulls only where it stands in the goal's reach or next
  // to it; the work is about those cells times the reach, per goal.
  int64_t work = 0;
  std::vector<std::vector<int32_t>> touched(f.goals.size());
  std::vector<int32_t> full(f.goals.size());
  for (size_t g = 0; g < f.goals.size(); ++g) {
    full[g] = pull_reach(f, f.goals[g], -1, reach, queue);
    for (int32_t c = 0; c < f.cells; ++c) {
      if (f.floor[static_cast<size_t>(c)] != CELL_FLOOR || c == f.goals[g]) continue;
      // A cell outside the reach but next to it still matters, since the player may have to step
      // back onto it during a pull.
      bool near = reach[static_cast<size_t>(c)] != 0;
      for (int32_t d = 0; d < 4 && !near; ++d) {
        const int32_t n = c + dir_offset[d];
        near = n >= 0 && n < f.cells && reach[static_cast<size_t>(n)] != 0;
      }
      // The cell, and whether it is in the reach itself (a box there loses it, not counted).
      if (near) touched[g].push_back(2 * c + reach[static_cast<size_t>(c)]);
    }
    // For example, 500 touched cells and a reach of 400 add 200,000 to the sum over all goals.
    work += static_cast<int64_t>(touched[g].size()) * full[g];
    if (work > HOT_CUT_WORK) return;
  }
  maps.hot_words = words;
  maps.hot_cut.assign(static_cast<size_t>(f.cells) * static_cast<size_t>(words), 0);
  for (size_t g = 0; g < f.goals.size(); ++g) {
    // The goal's own cell is not in its reach's count: a box there fills it.
    const int32_t others = full[g] - 1;
    // Without this, lost and others would both be 0, the test below would hold, and every touched
    // cell would be marked as cutting the goal.
    if (others <= 0) continue;
    for (const int32_t t : touched[g]) {
      const int32_t c = t >> 1;
      // With full = 9, others is 8. If a wall on a cell of the reach leaves a count of 6, lost is
      // 8 - 5 - 1 = 2, and 4 * 2 >= 8 sets the bit; a loss of 1 would not.
      const int32_t lost = others - (pull_reach(f, f.goals[g], c, seen, queue) - 1) - (t & 1);
      if (4 * lost >= others)
        maps.hot_cut[static_cast<size_t>(c) * static_cast<size_t>(words) + (g >> 6)] |= uint64_t{1} << (g & 63);
    }
  }
}

int32_t goals_cut(const feature_maps& maps, int32_t cell, const uint64_t* empty) {
  const uint64_t* cut = maps.hot_cut_of(cell);
  int32_t n = 0;
  for (int32_t w = 0; w < maps.hot_words; ++w) n += __builtin_popcountll(cut[w] & empty[w]);
  return n;
}

int32_t hotspot_boxes(const feature_maps& maps, const level_facts& f, const int32_t* b, const uint16_t* boxes,
                      int32_t n, std::vector<uint64_t>& empty) {
  if (maps.hot_words == 0) return 0;
  // Bits follow goal indices, as in hot_cut, so the two can be ANDed word by word: goal 70 is bit
  // 6 of word 1.
  empty.assign(static_cast<size_t>(maps.hot_words), 0);
  for (size_t g = 0; g < f.goals.size(); ++g)
    if (b[f.goals[g]] != CELL_BOX) empty[g >> 6] |= uint64_t{1} << (g & 63);
  int32_t hot = 0;
  // A box on a goal is skipped whatever it blocks, and a box off the goals counts once however
  // many goals it cuts.
  for (int32_t i = 0; i < n; ++i)
    if (f.goal_index[boxes[i]] < 0 && goals_cut(maps, boxes[i], empty.data()) > 0) ++hot;
  return hot;
}

int32_t blocked_passages(const feature_maps& maps, const uint16_t* boxes, int32_t n,
                         std::vector<uint32_t>& stamp, uint32_t& generation) {
  if (maps.passages == 0) return 0;
  if (stamp.size() < static_cast<size_t>(maps.passages)) stamp.assign(static_cast<size_t>(maps.passages), 0);
  // Raising generation makes the marks of the previous call stale without clearing stamp, so the
  // caller must keep the two together between calls. Two boxes in one passage count once.
  ++generation;
  int32_t blocked = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = maps.passage[boxes[i]];
    if (p < 0 || stamp[static_cast<size_t>(p)] == generation) continue;
    stamp[static_cast<size_t>(p)] = generation;
    ++blocked;
  }
  return blocked;
}

int32_t boxes_out_of_plan(const feature_maps& maps, const level_facts& f, int32_t k,
                          const uint16_t* boxes, int32_t n) {
  if (maps.out_of_plan.empty()) return 0;
  // Entries are 0 or 1, so their sum is the count. k must lie between 0 and the plan's length, the
  // rows that were built.
  const uint8_t* row = maps.out_of_plan_row(k, f.cells);
  int32_t out = 0;
  for (int32_t i = 0; i < n; ++i) out += row[boxes[i]];
  return out;
}

}  // namespace feature_search
