// Developer tool: how many of the positions the feature-space search stores are dead
// without its tests finding so. Runs the search for a while, then takes a sample of the
// stored positions and judges each by a slow test: the boxes near the box last moved,
// alone on the board (the others lifted), searched exhaustively for a way onto goals. A
// dead set is cut down to a minimal one, and the minimal sets (with the player's region)
// are then matched against another sample of the store.
//   dead_sample LEVELFILE [-level N] [-time S] [-samples M] [-radius R] [-boxes K] [-limit L] [-show]
// -show draws each new minimal set (its boxes '$' '*', the other boxes 'b' 'o').
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "base/clock.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "feature_search/feature_search.h"
#include "feature_search/local_deadlock.h"
#include "run/files/level_input.h"
#include "run/portfolio/solve_driver.h"

using namespace feature_search;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: dead_sample LEVELFILE [-level N] [-time S] [-samples M] [-radius R] [-boxes K] [-limit L]\n");
    return 2;
  }
  long level = 0, seconds = 5, samples = 400, radius = 2, max_boxes = 8, limit = 20000;
  bool show = false;
  for (int i = 2; i < argc; i += 2) {
    if (!std::strcmp(argv[i], "-show")) {
      show = true;
      --i;
      continue;
    }
    if (i + 1 >= argc) break;
    const long v = std::atol(argv[i + 1]);
    if (!std::strcmp(argv[i], "-level")) level = v;
    else if (!std::strcmp(argv[i], "-time")) seconds = v;
    else if (!std::strcmp(argv[i], "-samples")) samples = v;
    else if (!std::strcmp(argv[i], "-radius")) radius = v;
    else if (!std::strcmp(argv[i], "-boxes")) max_boxes = v;
    else if (!std::strcmp(argv[i], "-limit")) limit = v;
  }
  if (!put_file_level(argv[1], level)) return 2;
  const int32_t read = read_level();
  if (read != STATUS_OK && read != STATUS_TOO_MANY_BOXES) return 1;
  wall_dead_ends();
  set_deadline_in_ms(seconds * 1000);
  level_facts facts;
  if (!read_level_facts(facts)) return 1;
  const search_config cfg = configuration(0);
  packing_plan plan;
  make_packing_plan(facts, plan, cfg.plan_keeps_start != 0, cfg.plan_player_reach);
  feature_space_search search(facts, plan, cfg, size_t{1900} << 20);
  const int32_t status = search.run();
  const position_store& store = search.store();
  std::printf("level %ld: %d boxes, %s, %u positions stored\n", level, facts.box_count(),
              status == STATUS_SOLVED ? "solved" : "not solved", store.size());
  if (store.size() < 2) return 0;

  const int32_t n = facts.box_count();
  local_deadlock local(facts);
  struct pattern {
    std::vector<uint16_t> cells;
    int32_t zone;
    uint32_t first;  // the earliest sampled position it was found in
    bool holds_moved;
  };
  std::map<std::pair<std::vector<uint16_t>, int32_t>, size_t> index;
  std::vector<pattern> patterns;
  long dead = 0, cut = 0, without_moved = 0, frozen_dead = 0;
  std::map<size_t, long> sizes;
  const int64_t t0 = clock_ms();
  for (long s = 0; s < samples; ++s) {
    const uint32_t p = 1 + static_cast<uint32_t>((static_cast<uint64_t>(store.size() - 1) * s) / samples);
    const position_header& h = store.header(p);
    const uint16_t* boxes = store.boxes(p);
    const int32_t to = h.to, tr = to / board_width, tc = to % board_width;
    std::vector<std::pair<int32_t, uint16_t>> near;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t r = boxes[i] / board_width, c = boxes[i] % board_width;
      const int32_t d = std::max(std::abs(r - tr), std::abs(c - tc));
      if (d <= radius) near.emplace_back(d, boxes[i]);
    }
    std::sort(near.begin(), near.end());
    if (static_cast<long>(near.size()) > max_boxes) near.resize(static_cast<size_t>(max_boxes));
    std::vector<uint16_t> set;
    for (const auto& e : near) set.push_back(e.second);
    std::sort(set.begin(), set.end());
    const auto v = local.judge(set.data(), static_cast<int32_t>(set.size()), h.zone, static_cast<int32_t>(limit));
    if (v == local_deadlock::CUT) ++cut;
    if (v != local_deadlock::DEAD) continue;
    ++dead;
    {
      // Would a freeze test of every box have seen it?
      std::vector<int32_t> b(facts.floor);
      for (int32_t i = 0; i < n; ++i) b[boxes[i]] = CELL_BOX;
      bool frozen = false;
      for (int32_t i = 0; i < n && !frozen; ++i) frozen = freeze_test(b.data(), boxes[i]) == 1;
      if (frozen) ++frozen_dead;
    }
    // Cut down to a set from which no box can go.
    for (size_t i = 0; i < set.size();) {
      std::vector<uint16_t> fewer = set;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      if (!fewer.empty() &&
          local.judge(fewer.data(), static_cast<int32_t>(fewer.size()), h.zone, static_cast<int32_t>(limit)) ==
              local_deadlock::DEAD)
        set = fewer;
      else
        ++i;
    }
    ++sizes[set.size()];
    const bool holds = std::find(set.begin(), set.end(), static_cast<uint16_t>(to)) != set.end();
    if (!holds) ++without_moved;
    const int32_t zone = local.zone_among(set.data(), static_cast<int32_t>(set.size()), h.zone);
    auto key = std::make_pair(set, zone);
    if (!index.count(key)) {
      index[key] = patterns.size();
      patterns.push_back(pattern{set, zone, p, holds});
      if (show) {
        int32_t r0 = board_rows, r1 = 0, c0 = board_width, c1 = 0;
        for (const uint16_t c : set) {
          r0 = std::min(r0, c / board_width - 3); r1 = std::max(r1, c / board_width + 3);
          c0 = std::min(c0, c % board_width - 4); c1 = std::max(c1, c % board_width + 4);
        }
        std::printf("  set of %zu (moved box %s), player region:\n", set.size(), holds ? "in it" : "not in it");
        for (int32_t r = std::max(0, r0); r <= std::min(board_rows - 1, r1); ++r) {
          std::printf("    ");
          for (int32_t c = std::max(0, c0); c <= std::min(board_width - 1, c1); ++c) {
            const int32_t x = r * board_width + c;
            const bool box = std::find(set.begin(), set.end(), x) != set.end();
            const bool goal = facts.goal_index[static_cast<size_t>(x)] >= 0;
            const bool other = std::find(boxes, boxes + n, x) != boxes + n;
            std::putchar(facts.floor[static_cast<size_t>(x)] == CELL_WALL ? '#' : box ? (goal ? '*' : '$') : other ? (goal ? 'o' : 'b') : x == h.player ? '@' : goal ? '.' : ' ');
          }
          std::printf("\n");
        }
      }
    }
  }
  const int64_t t1 = clock_ms();
  std::printf("  sampled %ld: dead %ld (%.1f%%), cut %ld; minimal sets without the moved box %ld; %zu distinct; %.1f ms a sample\n",
              samples, dead, 100.0 * static_cast<double>(dead) / static_cast<double>(samples), cut, without_moved,
              patterns.size(), static_cast<double>(t1 - t0) / static_cast<double>(samples));
  std::printf("  dead with a box frozen off a goal somewhere: %ld\n", frozen_dead);
  std::printf("  minimal set sizes:");
  for (const auto& e : sizes) std::printf(" %zu:%ld", e.first, e.second);
  std::printf("\n");

  // How much of the store the sets found would catch: another sample, each position
  // matched against the sets found before it was stored.
  const long checks = std::min<long>(20000, static_cast<long>(store.size()) - 1);
  std::vector<uint8_t> has(static_cast<size_t>(facts.cells), 0);
  long matched = 0, matched_any = 0;
  for (long s = 0; s < checks; ++s) {
    const uint32_t q = 1 + static_cast<uint32_t>((static_cast<uint64_t>(store.size() - 1) * s + 7) / checks);
    const uint16_t* boxes = store.boxes(q);
    for (int32_t i = 0; i < n; ++i) has[boxes[i]] = 1;
    bool earlier = false, any = false;
    for (const pattern& pt : patterns) {
      bool in = true;
      for (const uint16_t c : pt.cells) in = in && has[c];
      if (!in) continue;
      if (local.zone_among(pt.cells.data(), static_cast<int32_t>(pt.cells.size()), store.header(q).zone) != pt.zone)
        continue;
      any = true;
      if (pt.first < q) earlier = true;
      if (earlier) break;
    }
    for (int32_t i = 0; i < n; ++i) has[boxes[i]] = 0;
    matched += earlier ? 1 : 0;
    matched_any += any ? 1 : 0;
  }
  std::printf("  of %ld other stored positions, %ld (%.1f%%) hold a set found in an earlier one, %ld (%.1f%%) any\n",
              checks, matched, 100.0 * static_cast<double>(matched) / static_cast<double>(checks), matched_any,
              100.0 * static_cast<double>(matched_any) / static_cast<double>(checks));
  return 0;
}
