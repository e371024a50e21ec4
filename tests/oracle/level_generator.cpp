#include "oracle/level_generator.h"

#include <algorithm>
#include <vector>

namespace {

// splitmix64: a fixed sequence per seed, unlike the standard distributions, whose results
// differ between library implementations.
class random_source {
 public:
  explicit random_source(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1
  int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint64_t>(n)); }
  bool chance(int32_t percent) { return below(100) < percent; }
  // The larger of two draws below n: leans towards n - 1.
  int32_t leaning_high(int32_t n) {
    const int32_t a = below(n);
    const int32_t b = below(n);
    return std::max(a, b);
  }

 private:
  uint64_t state_;
};

enum : char { WALL = '#', FLOOR = ' ' };

struct room {
  int32_t rows = 0;
  int32_t columns = 0;  // both with the outer wall
  std::vector<char> cells;
  std::vector<bool> goal;
  std::vector<bool> box;
  int32_t player = -1;

  int32_t at(int32_t r, int32_t c) const { return r * columns + c; }
};

// Walls scattered over the inside, each cell on its own.
void scatter_walls(room& m, random_source& rng) {
  const int32_t density = rng.below(40);
  for (int32_t r = 1; r < m.rows - 1; ++r)
    for (int32_t c = 1; c < m.columns - 1; ++c)
      m.cells[m.at(r, c)] = rng.chance(density) ? WALL : FLOOR;
}

// Floor carved by a random walk from a random cell: corridors, pockets and small rooms.
void carve_floor(room& m, random_source& rng) {
  const int32_t inner = (m.rows - 2) * (m.columns - 2);
  const int32_t steps = inner / 2 + rng.below(inner + 1);
  int32_t r = 1 + rng.below(m.rows - 2), c = 1 + rng.below(m.columns - 2);
  const int32_t dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
  int32_t d = rng.below(4);
  m.cells[m.at(r, c)] = FLOOR;
  for (int32_t i = 0; i < steps; ++i) {
    if (rng.chance(40)) d = rng.below(4);
    const int32_t nr = r + dr[d], nc = c + dc[d];
    if (nr < 1 || nc < 1 || nr > m.rows - 2 || nc > m.columns - 2) continue;
    r = nr;
    c = nc;
    m.cells[m.at(r, c)] = FLOOR;
  }
}

std::vector<int32_t> floor_cells(const room& m) {
  std::vector<int32_t> cells;
  for (int32_t i = 0; i < static_cast<int32_t>(m.cells.size()); ++i)
    if (m.cells[i] == FLOOR) cells.push_back(i);
  return cells;
}

// The first k cells of a random order of `cells`.
std::vector<int32_t> pick(std::vector<int32_t> cells, int32_t k, random_source& rng) {
  const int32_t n = static_cast<int32_t>(cells.size());
  for (int32_t i = 0; i < k; ++i) std::swap(cells[i], cells[i + rng.below(n - i)]);
  cells.resize(k);
  return cells;
}

// Boxes and goals anywhere: often unsolvable, sometimes with boxes or goals the player
// cannot reach.
void place_at_random(room& m, const std::vector<int32_t>& floor, int32_t boxes,
                     random_source& rng) {
  for (int32_t g : pick(floor, boxes, rng)) m.goal[g] = true;
  const std::vector<int32_t> order = pick(floor, boxes + 1, rng);
  for (int32_t i = 0; i < boxes; ++i) m.box[order[i]] = true;
  m.player = order[boxes];
}

// Boxes start on the goals and the player walks at random, now and then pulling the box
// behind him: the walk played backwards is a solution, so the level is solvable. A walk
// that leaves every box on its goal is tried again a few times on other goals, so that few
// of these levels come out already solved.
void place_by_pulls(room& m, const std::vector<int32_t>& floor, int32_t boxes,
                    random_source& rng) {
  const int32_t step[4] = {-m.columns, 1, m.columns, -1};
  for (int32_t attempt = 0; attempt < 8; ++attempt) {
    std::fill(m.goal.begin(), m.goal.end(), false);
    std::fill(m.box.begin(), m.box.end(), false);
    const std::vector<int32_t> order = pick(floor, boxes + 1, rng);
    for (int32_t i = 0; i < boxes; ++i) m.goal[order[i]] = m.box[order[i]] = true;
    int32_t p = order[boxes];
    const int32_t walk = 10 + rng.below(60 * boxes);
    const int32_t pull_percent = 30 + rng.below(60);
    for (int32_t i = 0; i < walk; ++i) {
      const int32_t s = step[rng.below(4)];
      const int32_t to = p + s;
      if (m.cells[to] == WALL || m.box[to]) continue;
      const int32_t behind = p - s;
      if (m.box[behind] && rng.chance(pull_percent)) {
        m.box[behind] = false;
        m.box[p] = true;
      }
      p = to;
    }
    m.player = p;
    for (size_t c = 0; c < m.box.size(); ++c)
      if (m.box[c] && !m.goal[c]) return;
  }
}

// Wall cells that touch no floor, not even on a corner, become blank outside the room, as
// in hand-made levels; sometimes the blank is written as '-' or '_'.
void blank_outer_walls(room& m, random_source& rng) {
  const char blank = " -_"[rng.below(3)];
  std::vector<char> out = m.cells;
  for (int32_t r = 0; r < m.rows; ++r) {
    for (int32_t c = 0; c < m.columns; ++c) {
      bool near_floor = false;
      for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc) {
          const int32_t nr = r + dr, nc = c + dc;
          if (nr >= 0 && nc >= 0 && nr < m.rows && nc < m.columns &&
              m.cells[m.at(nr, nc)] == FLOOR)
            near_floor = true;
        }
      if (!near_floor) out[m.at(r, c)] = blank;
    }
  }
  m.cells = out;
}

std::string text_of(const room& m) {
  std::string text;
  for (int32_t r = 0; r < m.rows; ++r) {
    std::string line;
    for (int32_t c = 0; c < m.columns; ++c) {
      const int32_t i = m.at(r, c);
      char ch = m.cells[i];
      if (m.box[i]) ch = m.goal[i] ? '*' : '$';
      else if (i == m.player) ch = m.goal[i] ? '+' : '@';
      else if (m.goal[i]) ch = '.';
      line += ch;
    }
    while (!line.empty() && line.back() != '#' && line.back() != '$' && line.back() != '*' &&
           line.back() != '.' && line.back() != '@' && line.back() != '+')
      line.pop_back();
    text += line + "\n";
  }
  return text;
}

}  // namespace

generated_level generate_level(uint64_t seed) {
  random_source rng(seed);
  room m;
  // Inside the wall 2 to 8 cells each way, and 1 to 4 boxes, both leaning to the larger:
  // there the searches' pruning has the most to do.
  m.rows = 2 + 2 + rng.leaning_high(7);
  m.columns = 2 + 2 + rng.leaning_high(7);
  m.cells.assign(static_cast<size_t>(m.rows * m.columns), WALL);
  m.goal.assign(m.cells.size(), false);
  m.box.assign(m.cells.size(), false);
  if (rng.chance(50)) {
    scatter_walls(m, rng);
  } else {
    carve_floor(m, rng);
  }
  const std::vector<int32_t> floor = floor_cells(m);
  const int32_t boxes = 1 + rng.leaning_high(4);
  generated_level level;
  if (static_cast<int32_t>(floor.size()) < boxes + 1) {
    level.text = text_of(m);  // no room for a level: no player, boxes or goals
    return level;
  }
  if (rng.chance(50)) {
    place_at_random(m, floor, boxes, rng);
  } else {
    place_by_pulls(m, floor, boxes, rng);
    level.solvable_by_construction = true;
  }
  if (rng.chance(50)) blank_outer_walls(m, rng);
  level.text = text_of(m);
  return level;
}
