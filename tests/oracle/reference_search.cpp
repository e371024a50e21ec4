#include "oracle/reference_search.h"

#include <algorithm>
#include <array>

#include "support/test_support.h"

namespace {

struct grid {
  int32_t width = 0;
  int32_t cells = 0;
  std::vector<uint8_t> wall;  // the added ring is wall, so no step ever leaves the grid
  std::vector<uint8_t> goal;
  std::vector<int32_t> boxes;
  int32_t player = -1;
};

bool read_grid(const std::string& level, grid& g) {
  const std::vector<std::string> rows = board_lines(level);
  if (rows.empty()) return false;
  size_t width = 0;
  for (auto& r : rows) width = std::max(width, r.size());
  g.width = static_cast<int32_t>(width) + 2;
  const int32_t height = static_cast<int32_t>(rows.size()) + 2;
  g.cells = g.width * height;
  if (g.cells > REFERENCE_MAX_CELLS) return false;
  g.wall.assign(g.cells, 1);
  g.goal.assign(g.cells, 0);
  int32_t players = 0;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char ch = rows[y][x];
      const int32_t c = static_cast<int32_t>(y + 1) * g.width + static_cast<int32_t>(x + 1);
      g.wall[c] = ch == '#';
      g.goal[c] = ch == '.' || ch == '*' || ch == '+';
      if (ch == '$' || ch == '*') g.boxes.push_back(c);
      if (ch == '@' || ch == '+') {
        g.player = c;
        ++players;
      }
    }
  }
  return players == 1 && !g.boxes.empty() &&
         static_cast<int32_t>(g.boxes.size()) <= REFERENCE_MAX_BOXES;
}

// Key: box cells in ascending order, one byte each (unused bytes 0xff), the zone in the top
// byte. Cell 0 is on the added ring, so no key is 0 and 0 marks an empty slot.
constexpr uint64_t NO_BOX = 0xff;

// Every state seen, with the state it was first reached from.
class state_table {
 public:
  state_table() : slots_(1 << 12) {}

  // False when the key was there already.
  bool insert(uint64_t key, uint64_t parent) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    slot& s = find(key);
    if (s.key == key) return false;
    s = {key, parent};
    ++count_;
    return true;
  }
  uint64_t parent(uint64_t key) { return find(key).parent; }
  int64_t size() const { return static_cast<int64_t>(count_); }

 private:
  struct slot {
    uint64_t key = 0;
    uint64_t parent = 0;
  };

  slot& find(uint64_t key) {
    const size_t mask = slots_.size() - 1;
    size_t i = (key * 0x9e3779b97f4a7c15ull) >> 20 & mask;
    while (slots_[i].key != 0 && slots_[i].key != key) i = (i + 1) & mask;
    return slots_[i];
  }

  void grow() {
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const slot& s : old)
      if (s.key != 0) find(s.key) = s;
  }

  std::vector<slot> slots_;
  size_t count_ = 0;
};

class breadth_first {
 public:
  breadth_first(const grid& g, reference_detail detail)
      : g_(g), n_(static_cast<int32_t>(g.boxes.size())), detail_(detail) {
    const int32_t w = g.width;
    step_ = {-w, 1, w, -1};
    box_at_.assign(g.cells, 0);
    reached_.assign(g.cells, 0);
    queue_.resize(g.cells);
  }

  reference_answer run() {
    reference_answer answer;
    answer.read = true;
    std::vector<int32_t> boxes = g_.boxes;
    std::sort(boxes.begin(), boxes.end());
    place(boxes, true);
    const int32_t zone = fill(g_.player);
    place(boxes, false);
    const uint64_t start = pack(boxes, zone);
    std::vector<uint64_t> layer = {start};
    seen_.insert(start, 0);
    std::vector<uint64_t> next;
    const bool every_state = detail_ == reference_detail::goal_regions;
    for (int32_t depth = 0; !layer.empty(); ++depth) {
      for (uint64_t key : layer) {
        if (!solved(key)) continue;
        if (!answer.solvable) {
          answer.solvable = true;
          answer.pushes = depth;
          if (detail_ == reference_detail::solution) answer.moves = moves_to(key);
        }
        if (!every_state) break;
        answer.goal_regions.push_back(region_of(key));
      }
      if (answer.solvable && !every_state) break;
      next.clear();
      for (uint64_t key : layer) expand(key, next);
      layer.swap(next);
    }
    answer.states = seen_.size();
    return answer;
  }

 private:
  uint64_t pack(const std::vector<int32_t>& sorted_boxes, int32_t zone) const {
    uint64_t key = 0;
    for (int32_t i = 0; i < REFERENCE_MAX_BOXES; ++i) {
      const uint64_t cell = i < n_ ? static_cast<uint64_t>(sorted_boxes[i]) : NO_BOX;
      key |= cell << (8 * i);
    }
    return key | static_cast<uint64_t>(zone) << 56;
  }

  void unpack(uint64_t key, std::vector<int32_t>& boxes, int32_t& zone) const {
    boxes.resize(n_);
    for (int32_t i = 0; i < n_; ++i) boxes[i] = static_cast<int32_t>((key >> (8 * i)) & 0xff);
    zone = static_cast<int32_t>(key >> 56);
  }

  void place(const std::vector<int32_t>& boxes, bool on) {
    for (int32_t b : boxes) box_at_[b] = on ? 1 : 0;
  }

  bool open(int32_t c) const { return !g_.wall[c] && !box_at_[c]; }

  bool solved(uint64_t key) const {
    for (int32_t i = 0; i < n_; ++i)
      if (!g_.goal[(key >> (8 * i)) & 0xff]) return false;
    return true;
  }

  // Marks the player's region from `from` with a fresh stamp; returns its smallest cell.
  int32_t fill(int32_t from) {
    ++stamp_;
    int32_t head = 0, tail = 0, smallest = from;
    reached_[from] = stamp_;
    queue_[tail++] = from;
    while (head < tail) {
      const int32_t c = queue_[head++];
      smallest = std::min(smallest, c);
      for (int32_t s : step_) {
        const int32_t n = c + s;
        if (open(n) && reached_[n] != stamp_) {
          reached_[n] = stamp_;
          queue_[tail++] = n;
        }
      }
    }
    return smallest;
  }

  // Every push from the state; the new states go to `next`.
  void expand(uint64_t key, std::vector<uint64_t>& next) {
    std::vector<int32_t>& boxes = boxes_;
    int32_t zone;
    unpack(key, boxes, zone);
    place(boxes, true);
    fill(zone);
    const uint32_t region = stamp_;
    // The region's marks are overwritten by the fills below, so take the pushes first.
    pushes_.clear();
    for (int32_t i = 0; i < n_; ++i) {
      for (int32_t s : step_) {
        const int32_t b = boxes[i];
        if (reached_[b - s] == region && open(b + s)) pushes_.emplace_back(i, s);
      }
    }
    std::vector<int32_t>& moved = moved_;
    for (auto [i, s] : pushes_) {
      const int32_t b = boxes[i];
      box_at_[b] = 0;
      box_at_[b + s] = 1;
      const int32_t new_zone = fill(b);
      moved = boxes;
      moved[i] = b + s;
      std::sort(moved.begin(), moved.end());
      const uint64_t k = pack(moved, new_zone);
      if (seen_.insert(k, key)) next.push_back(k);
      box_at_[b + s] = 0;
      box_at_[b] = 1;
    }
    place(boxes, false);
  }

  // The player's region of a state, in the coordinates of the board lines.
  std::vector<std::pair<int32_t, int32_t>> region_of(uint64_t key) {
    std::vector<int32_t> boxes;
    int32_t zone;
    unpack(key, boxes, zone);
    place(boxes, true);
    fill(zone);
    std::vector<std::pair<int32_t, int32_t>> cells;
    for (int32_t c = 0; c < g_.cells; ++c)
      if (reached_[c] == stamp_) cells.emplace_back(c / g_.width - 1, c % g_.width - 1);
    place(boxes, false);
    return cells;
  }

  int32_t direction_of(int32_t delta) const {
    return static_cast<int32_t>(std::find(step_.begin(), step_.end(), delta) - step_.begin());
  }

  // Letters of a shortest walk from `from` to `to` on the current boxes.
  std::string walk(int32_t from, int32_t to) {
    static const char letters[4] = {'u', 'r', 'd', 'l'};
    std::vector<int32_t> came(g_.cells, -1);
    int32_t head = 0, tail = 0;
    queue_[tail++] = from;
    came[from] = from;
    while (head < tail && came[to] < 0) {
      const int32_t c = queue_[head++];
      for (int32_t s : step_)
        if (open(c + s) && came[c + s] < 0) {
          came[c + s] = c;
          queue_[tail++] = c + s;
        }
    }
    // Unreachable only if the search itself is wrong; a letter no replay accepts says so.
    if (came[to] < 0) return "?";
    std::string path;
    for (int32_t c = to; c != from; c = came[c]) {
      path += letters[direction_of(c - came[c])];
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

  // A solution reaching `goal`: its chain of states from the start, each push found as the
  // box that left one cell for the next, with the walk to it.
  std::string moves_to(uint64_t goal) {
    static const char pushes[4] = {'U', 'R', 'D', 'L'};
    std::vector<uint64_t> chain;
    for (uint64_t k = goal; k != 0; k = seen_.parent(k)) chain.push_back(k);
    std::reverse(chain.begin(), chain.end());
    std::vector<int32_t> boxes = g_.boxes;
    int32_t player = g_.player;
    std::string moves;
    for (size_t i = 1; i < chain.size(); ++i) {
      std::vector<int32_t> after;
      int32_t zone;
      unpack(chain[i], after, zone);
      int32_t from = -1, to = -1;
      for (int32_t b : boxes)
        if (std::find(after.begin(), after.end(), b) == after.end()) from = b;
      for (int32_t b : after)
        if (std::find(boxes.begin(), boxes.end(), b) == boxes.end()) to = b;
      const int32_t d = direction_of(to - from);
      place(boxes, true);
      moves += walk(player, from - step_[d]);
      place(boxes, false);
      moves += pushes[d];
      *std::find(boxes.begin(), boxes.end(), from) = to;
      player = from;
    }
    return moves;
  }

  const grid& g_;
  const int32_t n_;
  const reference_detail detail_;
  std::array<int32_t, 4> step_{};
  std::vector<uint8_t> box_at_;
  std::vector<uint32_t> reached_;
  uint32_t stamp_ = 0;
  std::vector<int32_t> queue_;
  state_table seen_;
  // Scratch of expand, kept to spare an allocation per state.
  std::vector<int32_t> boxes_, moved_;
  std::vector<std::pair<int32_t, int32_t>> pushes_;
};

}  // namespace

reference_answer reference_search(const std::string& level, reference_detail detail) {
  grid g;
  if (!read_grid(level, g)) return reference_answer{};
  return breadth_first(g, detail).run();
}
