// Every deadlock test of the feature-space search held against exhaustive search: on
// generated small solvable levels, each position reached from the start by pushes is judged
// by every detector, and a position called dead must not be solvable.
//
// The positions and which of them are solvable come from a breadth-first search over pushes
// written here (a position is solvable when some chain of pushes from it reaches the goals):
// the detectors call millions of positions dead, far too many to run the reference search
// on each. A position a detector calls dead while that search finds it solvable is judged by
// the reference search on the position written out as a level, and is a fault when that
// solves it too. The reference also rules on the start of every level and on the first
// deadlock each detector finds there, which holds the two searches to each other.
//
// PUSHSOLVE_FEATURE_LEVELS=N checks N solvable levels instead of 150 (20 when sanitized);
// PUSHSOLVE_FEATURE_SEED=S starts at seed S; PUSHSOLVE_FEATURE_POSITIONS=P takes levels of
// up to P positions (20000).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "feature_search/corral_deadlock.h"
#include "feature_search/deadlock_tests.h"
#include "feature_search/level_facts.h"
#include "oracle/level_generator.h"
#include "oracle/reference_search.h"
#include "support/test_support.h"

using namespace feature_search;

namespace {

#ifdef PUSHSOLVE_SANITIZED
constexpr int64_t DEFAULT_LEVELS = 20;
#else
constexpr int64_t DEFAULT_LEVELS = 150;
#endif
// A level with more positions than this is passed over, so that the check stays quick.
constexpr size_t DEFAULT_MAX_POSITIONS = 20000;
constexpr int32_t PRINTED_FAULTS = 20;

// Every position reachable from the start by pushes, joined by the pushes between them.
struct push_graph {
  struct push {
    uint32_t child;
    int32_t to;      // where the pushed box went
    int32_t player;  // where the player stands after the push: the box's cell before it
  };
  std::vector<std::vector<uint16_t>> boxes;  // sorted cells
  std::vector<int32_t> player;               // a cell of the player's region
  std::vector<std::vector<push>> pushes;
  std::vector<uint8_t> solvable;
  bool complete = true;  // false when the position limit cut it short
};

// The player's region on a board of walls and boxes: its cells, and the smallest of them.
int32_t region_of(const std::vector<int32_t>& b, int32_t start, std::vector<uint8_t>& in) {
  std::fill(in.begin(), in.end(), 0);
  std::vector<int32_t> queue{start};
  in[static_cast<size_t>(start)] = 1;
  int32_t smallest = start;
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    smallest = std::min(smallest, c);
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t n = c + dir_offset[d];
      if (b[static_cast<size_t>(n)] != CELL_FLOOR || in[static_cast<size_t>(n)]) continue;
      in[static_cast<size_t>(n)] = 1;
      queue.push_back(n);
    }
  }
  return smallest;
}

std::string key_of(const std::vector<uint16_t>& boxes, int32_t zone) {
  std::string key(reinterpret_cast<const char*>(boxes.data()), boxes.size() * sizeof(uint16_t));
  key.append(reinterpret_cast<const char*>(&zone), sizeof zone);
  return key;
}

push_graph explore(const level_facts& f, size_t max_positions) {
  push_graph g;
  std::unordered_map<std::string, uint32_t> index;
  std::vector<int32_t> b = f.floor;
  std::vector<uint8_t> in(static_cast<size_t>(f.cells));
  auto add = [&](const std::vector<uint16_t>& boxes, int32_t player) -> uint32_t {
    for (const uint16_t c : boxes) b[c] = CELL_BOX;
    const int32_t zone = region_of(b, player, in);
    for (const uint16_t c : boxes) b[c] = CELL_FLOOR;
    const auto [it, added] = index.try_emplace(key_of(boxes, zone), static_cast<uint32_t>(g.boxes.size()));
    if (added) {
      g.boxes.push_back(boxes);
      g.player.push_back(zone);
      g.pushes.emplace_back();
    }
    return it->second;
  };
  add(std::vector<uint16_t>(f.start_boxes.begin(), f.start_boxes.end()), f.player);
  for (uint32_t s = 0; s < g.boxes.size(); ++s) {
    if (g.boxes.size() > max_positions) {
      g.complete = false;
      return g;
    }
    const std::vector<uint16_t> boxes = g.boxes[s];
    for (const uint16_t c : boxes) b[c] = CELL_BOX;
    region_of(b, g.player[s], in);
    std::vector<push_graph::push> found;
    std::vector<std::vector<uint16_t>> children;
    for (size_t i = 0; i < boxes.size(); ++i)
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t x = boxes[i];
        const int32_t to = x + dir_offset[d];
        if (!in[static_cast<size_t>(x - dir_offset[d])] || b[static_cast<size_t>(to)] != CELL_FLOOR) continue;
        std::vector<uint16_t> child = boxes;
        child[i] = static_cast<uint16_t>(to);
        std::sort(child.begin(), child.end());
        found.push_back(push_graph::push{0, to, x});
        children.push_back(child);
      }
    for (const uint16_t c : boxes) b[c] = CELL_FLOOR;
    for (size_t k = 0; k < found.size(); ++k) {
      found[k].child = add(children[k], found[k].player);
      g.pushes[s].push_back(found[k]);
    }
  }
  // Solvable: the goals reached, or a push to a solvable position; found backwards.
  const size_t n = g.boxes.size();
  std::vector<std::vector<uint32_t>> parents(n);
  for (uint32_t s = 0; s < n; ++s)
    for (const push_graph::push& p : g.pushes[s]) parents[p.child].push_back(s);
  g.solvable.assign(n, 0);
  std::vector<uint32_t> queue;
  for (uint32_t s = 0; s < n; ++s) {
    bool solved = true;
    for (const uint16_t c : g.boxes[s]) solved = solved && f.goal_index[c] >= 0;
    if (solved) {
      g.solvable[s] = 1;
      queue.push_back(s);
    }
  }
  for (size_t head = 0; head < queue.size(); ++head)
    for (const uint32_t p : parents[queue[head]])
      if (!g.solvable[p]) {
        g.solvable[p] = 1;
        queue.push_back(p);
      }
  return g;
}

// The position as a level of its own, in XSB text.
std::string level_text_of(const level_facts& f, const std::vector<uint16_t>& boxes, int32_t player) {
  std::string text;
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t c = 0; c < board_width; ++c) {
      const int32_t cell = r * board_width + c;
      const bool goal = f.goal_index[static_cast<size_t>(cell)] >= 0;
      const bool box = std::find(boxes.begin(), boxes.end(), cell) != boxes.end();
      char ch = goal ? '.' : ' ';
      if (f.floor[static_cast<size_t>(cell)] == CELL_WALL) ch = '#';
      else if (box) ch = goal ? '*' : '$';
      else if (cell == player) ch = goal ? '+' : '@';
      text += ch;
    }
    text += '\n';
  }
  return text;
}

enum detector { LONE_BOX, FROZEN, MATCHING, CORRAL, DETECTORS };
const char* const DETECTOR_NAMES[DETECTORS] = {
    "a lone box on a dead cell", "freezes_off_goal on the pushed box", "goal_matching::matches",
    "corral_deadlock::dead"};

struct tally {
  int64_t seeds = 0;
  int64_t levels = 0;
  int64_t too_large = 0;
  int64_t positions = 0;
  int64_t pushes = 0;
  int64_t claims[DETECTORS] = {};  // pushes to unsolvable positions each detector called dead
  int64_t faults = 0;
  void fault(const std::string& what) {
    if (faults++ < PRINTED_FAULTS) ADD_FAILURE() << what;
  }
};

void check_level(const std::string& source, const std::string& level, size_t max_positions, tally& t) {
  if (load_level(level) != STATUS_OK) return;
  level_facts f;
  if (!read_level_facts(f)) return;
  const reference_answer start = reference_search(level);
  if (!start.read || !start.solvable || start.pushes == 0) return;
  const push_graph g = explore(f, max_positions);
  if (!g.complete) {
    ++t.too_large;
    return;
  }
  ++t.levels;
  if (!g.solvable[0]) {
    t.fault(source + "\n" + level + "the reference solves this level, the test's own search does not");
    return;
  }
  t.positions += static_cast<int64_t>(g.boxes.size());
  goal_matching matching(f);
  corral_deadlock corral(f);
  std::vector<int32_t> b = f.floor;
  bool asked[DETECTORS] = {};
  for (uint32_t s = 0; s < g.boxes.size(); ++s) {
    for (const push_graph::push& p : g.pushes[s]) {
      ++t.pushes;
      const std::vector<uint16_t>& boxes = g.boxes[p.child];
      for (const uint16_t c : boxes) b[c] = CELL_BOX;
      bool claims[DETECTORS] = {};
      for (const uint16_t c : boxes) claims[LONE_BOX] = claims[LONE_BOX] || !f.live[c];
      claims[FROZEN] = freezes_off_goal(b.data(), p.to);
      claims[MATCHING] = !matching.matches(boxes.data(), nullptr);
      claims[CORRAL] = corral.dead(b.data(), p.to, p.player);
      for (const uint16_t c : boxes) b[c] = CELL_FLOOR;
      for (int32_t d = 0; d < DETECTORS; ++d) {
        if (!claims[d]) continue;
        const bool solvable = g.solvable[p.child] != 0;
        if (!solvable) ++t.claims[d];
        // The first deadlock each detector finds on a level is put to the reference too,
        // so that the test's own search is held to it beyond the start.
        if (!solvable && asked[d]) continue;
        asked[d] = true;
        if (solvable && t.faults >= PRINTED_FAULTS) {
          ++t.faults;  // counted only: the reference is slow on a dead position
          continue;
        }
        const std::string position = level_text_of(f, boxes, p.player);
        const reference_answer ref = reference_search(position);
        if (!ref.solvable && !solvable) continue;
        std::ostringstream what;
        what << source << "\n" << level << DETECTOR_NAMES[d] << " calls this position dead after a push to cell "
             << p.to << ":\n" << position;
        if (ref.solvable && solvable) {
          what << "the reference solves it in " << ref.pushes << " pushes";
        } else {
          what << "the test's own search and the reference disagree on it: the test is wrong";
        }
        t.fault(what.str());
      }
    }
  }
}

TEST(DetectorSoundness, NoDetectorCallsASolvablePositionDead) {
  stop_flag = STOP_NONE;
  const int64_t levels = env_number("PUSHSOLVE_FEATURE_LEVELS", DEFAULT_LEVELS);
  const uint64_t first_seed = static_cast<uint64_t>(env_number("PUSHSOLVE_FEATURE_SEED", 1));
  const size_t max_positions =
      static_cast<size_t>(env_number("PUSHSOLVE_FEATURE_POSITIONS", DEFAULT_MAX_POSITIONS));
  tally t;
  for (uint64_t seed = first_seed; t.levels < levels && t.seeds < 100 * levels; ++seed) {
    ++t.seeds;
    check_level("seed " + std::to_string(seed), generate_level(seed).text, max_positions, t);
  }
  std::cout << "detectors: " << t.levels << " solvable levels (" << t.seeds << " seeds, " << t.too_large
            << " passed over as too large), " << t.positions << " positions, " << t.pushes
            << " pushes; deadlocks found on unsolvable positions:";
  for (int32_t d = 0; d < DETECTORS; ++d) std::cout << " " << DETECTOR_NAMES[d] << " " << t.claims[d] << ";";
  std::cout << " faults " << t.faults << "\n";
  EXPECT_EQ(t.levels, levels);
  EXPECT_EQ(t.faults, 0);
  // Each detector found deadlocks here, so its soundness was put to the test.
  for (int32_t d = 0; d < DETECTORS; ++d) EXPECT_GT(t.claims[d], 0) << DETECTOR_NAMES[d];
}

}  // namespace
