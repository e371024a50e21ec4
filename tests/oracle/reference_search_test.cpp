// The reference search and the level generator judge the solver, so they are checked on
// their own first: hand-counted levels, solutions that replay, symmetry, and levels that are
// solvable by the way they were made.
#include "oracle/reference_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "oracle/level_generator.h"
#include "support/test_support.h"

namespace {

#ifdef PUSHSOLVE_SANITIZED
constexpr uint64_t CHECKED_SEEDS = 60;
#else
constexpr uint64_t CHECKED_SEEDS = 300;
#endif

int32_t push_count(const std::string& moves) {
  return static_cast<int32_t>(
      std::count_if(moves.begin(), moves.end(), [](char m) { return m >= 'A' && m <= 'Z'; }));
}

TEST(ReferenceSearch, HandCountedLevels) {
  struct {
    const char* name;
    std::string level;
    int32_t pushes;  // -1: unsolvable
  } cases[] = {
      {"one push", "#####\n#@$.#\n#####\n", 1},
      {"already solved", "####\n#@*#\n####\n", 0},
      {"walk round the box, then two pushes", "######\n#    #\n#.@$ #\n#    #\n######\n", 2},
      {"the player cannot pass the box in a corridor", "#######\n#.@ $ #\n#######\n", -1},
      {"two boxes in a row cannot be pushed", "#######\n#@$$..#\n#######\n", -1},
      {"a box against the wall never leaves it", "######\n#$   #\n#  @ #\n#  . #\n######\n", -1},
      {"one push down, two right", "#######\n#     #\n# $   #\n#@  . #\n#######\n", 3},
      {"two boxes, one push each", "#######\n#@$.  #\n#  $. #\n#######\n", 2},
      // Indentation, '-' and '_' floor, and a title line before the board.
      {"notation", "Title\n  #####\n  #@$.#\n  #-_##\n  ####\n", 1},
  };
  for (auto& c : cases) {
    const reference_answer a = reference_search(c.level, reference_detail::solution);
    ASSERT_TRUE(a.read) << c.name;
    EXPECT_EQ(a.solvable, c.pushes >= 0) << c.name;
    EXPECT_EQ(a.pushes, c.pushes) << c.name;
    if (a.solvable) {
      EXPECT_EQ(push_count(a.moves), c.pushes) << c.name << ": " << a.moves;
      EXPECT_TRUE(independent_replay(c.level, a.moves)) << c.name << ": " << a.moves;
    }
  }
}

TEST(ReferenceSearch, RefusesWhatItCannotSearch) {
  const std::string too_wide = std::string(300, '#') + "\n#@$.#\n";
  const char* const cases[] = {
      "no board here\n",
      "#####\n#@ .#\n#####\n",              // no box
      "######\n#@$.@#\n######\n",           // two players
      too_wide.c_str(),                      // more cells than a key can name
      "##########\n#@$$$$$$$$#\n#........#\n##########\n",  // eight boxes
  };
  for (const char* level : cases) EXPECT_FALSE(reference_search(level).read) << level;
}

// The same level turned about a diagonal or mirrored: every answer must stay the same.
std::string transformed(const std::string& level, bool transpose) {
  std::vector<std::string> rows;
  std::istringstream in(level);
  std::string line;
  size_t width = 0;
  while (std::getline(in, line)) {
    rows.push_back(line);
    width = std::max(width, line.size());
  }
  for (auto& r : rows) r.resize(width, ' ');
  std::string out;
  if (transpose) {
    for (size_t x = 0; x < width; ++x) {
      for (auto& r : rows) out += r[x];
      out += '\n';
    }
  } else {
    for (auto& r : rows) out += std::string(r.rbegin(), r.rend()) + '\n';
  }
  return out;
}

TEST(ReferenceSearch, GeneratedLevelsAgreeWithTheirMirrorImagesAndReplay) {
  int32_t solvable = 0;
  for (uint64_t seed = 1; seed <= CHECKED_SEEDS; ++seed) {
    const generated_level g = generate_level(seed);
    const reference_answer a = reference_search(g.text, reference_detail::solution);
    if (!a.read) continue;
    if (g.solvable_by_construction) {
      EXPECT_TRUE(a.solvable) << "seed " << seed << "\n" << g.text;
    }
    if (a.solvable) {
      ++solvable;
      EXPECT_EQ(push_count(a.moves), a.pushes) << "seed " << seed;
      EXPECT_TRUE(independent_replay(g.text, a.moves)) << "seed " << seed << "\n" << g.text;
    }
    for (bool transpose : {false, true}) {
      const reference_answer b = reference_search(transformed(g.text, transpose));
      const char* how = transpose ? " transposed" : " mirrored";
      EXPECT_EQ(b.solvable, a.solvable) << "seed " << seed << how;
      EXPECT_EQ(b.pushes, a.pushes) << "seed " << seed << how;
    }
  }
  // The mix must not drift to nearly all unsolvable.
  EXPECT_GT(solvable, static_cast<int32_t>(CHECKED_SEEDS / 3));
}

TEST(ReferenceSearch, ListsEverySolvedStatesRegion) {
  // A goal in the doorway: one push fills it from the left; from the right it takes the box
  // through and back, five pushes, and leaves the player on the right.
  const std::string level =
      "########\n"
      "#  #   #\n"
      "#@$.   #\n"
      "#  #   #\n"
      "#  #   #\n"
      "########\n";
  const reference_answer a = reference_search(level, reference_detail::goal_regions);
  ASSERT_TRUE(a.solvable);
  EXPECT_EQ(a.pushes, 1);
  ASSERT_EQ(a.goal_regions.size(), 2u);
  auto holds = [](const std::vector<std::pair<int32_t, int32_t>>& region, int32_t r, int32_t c) {
    return std::find(region.begin(), region.end(), std::make_pair(r, c)) != region.end();
  };
  const auto& left = a.goal_regions[0];
  const auto& right = a.goal_regions[1];
  EXPECT_TRUE(holds(left, 2, 1) && holds(left, 4, 2) && !holds(left, 2, 4));
  EXPECT_TRUE(holds(right, 2, 4) && holds(right, 4, 6) && !holds(right, 2, 2));
  EXPECT_EQ(left.size() + right.size(), 8u + 12u);
}

TEST(LevelGenerator, ASeedAlwaysGivesTheSameLevel) {
  std::vector<std::string> first;
  for (uint64_t seed = 1; seed <= 50; ++seed) first.push_back(generate_level(seed).text);
  for (uint64_t seed = 1; seed <= 50; ++seed) EXPECT_EQ(generate_level(seed).text, first[seed - 1]);
  std::sort(first.begin(), first.end());
  EXPECT_GT(std::unique(first.begin(), first.end()) - first.begin(), 45);
}

}  // namespace
