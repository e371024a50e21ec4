#include "board/floor_cut_map.h"

#include "board/board_model.h"

floor_cut_map::floor_cut_map()
    : order_(MAX_CELLS, 0),
      low_(MAX_CELLS, 0),
      parent_(MAX_CELLS, -1),
      size_(MAX_CELLS, 0),
      subtree_min_(MAX_CELLS, 0),
      label_(MAX_CELLS, 0),
      cut_(MAX_CELLS, 0),
      cell_at_(MAX_CELLS + 1, 0),
      tree_min_(MAX_CELLS + 1, 0),
      tree_second_(MAX_CELLS + 1, 0) {}

int32_t floor_cut_map::build(const int32_t* board, int32_t cells) {
  for (int32_t i = 1; i <= count_; ++i) {
    order_[cell_at_[i]] = 0;
    label_[cell_at_[i]] = 0;
  }
  int32_t stack[MAX_CELLS];
  // Per cell on the stack: the directions of its free neighbours not yet looked at, the one
  // it was entered from left out (opposite directions differ in their second bit). The top
  // cell and its directions stay in locals.
  uint32_t ways[MAX_CELLS];
  const int32_t o[4] = {dir_offset[0], dir_offset[1], dir_offset[2], dir_offset[3]};
  auto free_ways = [&](int32_t c) {
    return static_cast<uint32_t>((board[c + o[0]] == 0 ? 1 : 0) | (board[c + o[1]] == 0 ? 2 : 0) |
                                 (board[c + o[2]] == 0 ? 4 : 0) | (board[c + o[3]] == 0 ? 8 : 0));
  };
  int32_t n = 0;
  int32_t region = 0;
  int32_t second = MAX_CELLS;
  int32_t root = 0;
  auto enter = [&](int32_t c, int32_t parent) {
    ++n;
    order_[c] = n;
    low_[c] = n;
    parent_[c] = parent;
    size_[c] = 1;
    subtree_min_[c] = c;
    label_[c] = region;
    cut_[c] = 0;
    cell_at_[n] = c;
    if (c != root && c < second) second = c;
  };
  // Cells are taken in increasing order, so each region's root is its smallest cell. The
  // order in which a cell's neighbours are taken shapes the tree, not the answers.
  for (root = 0; root < cells; ++root) {
    if (board[root] != 0 || order_[root] != 0) continue;
    ++region;
    second = MAX_CELLS;
    enter(root, -1);
    int32_t root_children = 0;
    int32_t depth = 0;
    int32_t c = root;
    uint32_t w = free_ways(root);
    int32_t low = n;  // low_ of the top cell
    for (;;) {
      if (w != 0) {
        const int32_t d = __builtin_ctz(w);
        w &= w - 1;
        const int32_t y = c + o[d];
        const int32_t seen = order_[y];
        if (seen == 0) {
          low_[c] = low;
          stack[depth] = c;
          ways[depth] = w;
          ++depth;
          enter(y, c);
          c = y;
          w = free_ways(y) & ~(1u << (d ^ 2));
          low = n;
        } else if (seen < low) {
          low = seen;
        }
        continue;
      }
      low_[c] = low;
      if (depth == 0) break;
      --depth;
      const int32_t p = stack[depth];
      if (p == root) {
        ++root_children;
      } else if (low >= order_[p]) {
        cut_[p] = 1;
      }
      size_[p] += size_[c];
      if (subtree_min_[c] < subtree_min_[p]) subtree_min_[p] = subtree_min_[c];
      const int32_t parent_low = low_[p];
      c = p;
      w = ways[depth];
      low = low < parent_low ? low : parent_low;
    }
    cut_[root] = root_children >= 2 ? 1 : 0;
    tree_min_[region] = root;
    tree_second_[region] = second;
  }
  count_ = n;
  regions_ = region;
  box_ = -1;
  return region;
}

void floor_cut_map::lift(int32_t box) {
  box_ = box;
  box_near_count_ = 0;
  box_region_count_ = 0;
  box_zone_ = box;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t n = box + dir_offset[d];
    if (order_[n] == 0) continue;
    box_near_[box_near_count_++] = n;
    const int32_t l = label_[n];
    if (among(l, box_regions_, box_region_count_)) continue;
    box_regions_[box_region_count_++] = l;
    if (tree_min_[l] < box_zone_) box_zone_ = tree_min_[l];
  }
}

bool floor_cut_map::joins_all(int32_t x) const {
  if (cut_[x]) return false;
  // What is left of x's region is in one piece; the lifted box holds on to it unless x was
  // its only neighbour there.
  const int32_t own = label_[x];
  if (size_[tree_min_[own]] == 1) return true;
  for (int32_t k = 0; k < box_near_count_; ++k)
    if (box_near_[k] != x && label_[box_near_[k]] == own) return true;
  return false;
}

bool floor_cut_map::among(int32_t name, const int32_t* names, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (names[i] == name) return true;
  return false;
}

int32_t floor_cut_map::piece_name(int32_t x, int32_t y) const {
  if (label_[y] != label_[x]) return MAX_CELLS + label_[y];
  const int32_t n = order_[y];
  if (n <= order_[x] || n >= order_[x] + size_[x]) return ABOVE;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t c = x + dir_offset[d];
    if (order_[c] != 0 && parent_[c] == x && n >= order_[c] && n < order_[c] + size_[c])
      return low_[c] >= order_[x] ? c : ABOVE;
  }
  return ABOVE;
}

int32_t floor_cut_map::piece_min(int32_t x, int32_t name) const {
  if (name >= MAX_CELLS) return tree_min_[name - MAX_CELLS];
  // The piece above x holds its region's root, the region's smallest cell.
  if (name == ABOVE) return tree_min_[label_[x]];
  return subtree_min_[name];
}

int32_t floor_cut_map::joined_names(int32_t x, int32_t* names) const {
  int32_t count = 0;
  for (int32_t k = 0; k < box_near_count_; ++k) {
    if (box_near_[k] == x) continue;
    const int32_t name = piece_name(x, box_near_[k]);
    if (!among(name, names, count)) names[count++] = name;
  }
  return count;
}

int32_t floor_cut_map::sides(const int32_t* board, int32_t x, int32_t y, int32_t* zone, int32_t* pieces) const {
  int32_t s = 0;
  if (x == box_) {
    if (pieces != nullptr) *pieces = box_region_count_;
    // The box back on its own cell: the regions of the mapped board as they are.
    const int32_t l = label_[y];
    for (int32_t d = 0; d < 4; ++d)
      if (label_[x + dir_offset[d]] == l) s |= 1 << d;
    if (zone != nullptr) *zone = tree_min_[l];
    return s;
  }
  if (joins_all(x)) {
    // The rest of the box's region is one piece.
    if (pieces != nullptr) *pieces = 1;
    for (int32_t d = 0; d < 4; ++d)
      if (board[x + dir_offset[d]] == 0) s |= 1 << d;
    if (zone != nullptr) {
      int32_t z = box_zone_;
      const int32_t own = label_[x];
      if (x == tree_min_[own]) {
        z = box_;
        for (int32_t k = 0; k < box_region_count_; ++k) {
          const int32_t r = box_regions_[k];
          const int32_t m = r == own ? tree_second_[r] : tree_min_[r];
          if (m < z) z = m;
        }
      }
      *zone = z;
    }
    return s;
  }
  int32_t names[4];
  const int32_t count = joined_names(x, names);
  const int32_t y_name = y == box_ ? ABOVE : piece_name(x, y);
  const bool y_joined = y == box_ || among(y_name, names, count);
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t n = x + dir_offset[d];
    if (board[n] != 0) continue;
    if (n == box_) {
      if (y_joined) s |= 1 << d;
      continue;
    }
    const int32_t name = piece_name(x, n);
    if (y_joined ? among(name, names, count) : name == y_name) s |= 1 << d;
  }
  if (pieces != nullptr) *pieces = parted_pieces(x, names, count);
  if (zone != nullptr) {
    int32_t z = y_joined ? box_ : piece_min(x, y_name);
    if (y_joined)
      for (int32_t k = 0; k < count; ++k) {
        const int32_t m = piece_min(x, names[k]);
        if (m < z) z = m;
      }
    *zone = z;
  }
  return s;
}

int32_t floor_cut_map::pieces(int32_t x) const {
  if (x == box_) return box_region_count_;
  if (joins_all(x)) return 1;
  int32_t names[4];
  const int32_t count = joined_names(x, names);
  return parted_pieces(x, names, count);
}

int32_t floor_cut_map::parted_pieces(int32_t x, const int32_t* names, int32_t count) const {
  // The piece of the lifted box, and every piece of x's region that holds none of its
  // neighbours.
  int32_t pieces = 1;
  if (parent_[x] >= 0 && !among(ABOVE, names, count)) ++pieces;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t c = x + dir_offset[d];
    if (order_[c] != 0 && parent_[c] == x && low_[c] >= order_[x] && !among(c, names, count)) ++pieces;
  }
  return pieces;
}

bool floor_cut_map::together(int32_t x, int32_t y, int32_t z) const {
  // The box back on its own cell: the regions of the mapped board as they are.
  if (x == box_) return label_[y] == label_[z];
  const bool y_near = y == box_ || among(label_[y], box_regions_, box_region_count_);
  const bool z_near = z == box_ || among(label_[z], box_regions_, box_region_count_);
  // A region the lifted box does not touch stands as mapped.
  if (!y_near || !z_near) return !y_near && !z_near && label_[y] == label_[z];
  if (joins_all(x)) return true;
  int32_t names[4];
  const int32_t count = joined_names(x, names);
  const int32_t y_name = y == box_ ? ABOVE : piece_name(x, y);
  const int32_t z_name = z == box_ ? ABOVE : piece_name(x, z);
  const bool y_joined = y == box_ || among(y_name, names, count);
  const bool z_joined = z == box_ || among(z_name, names, count);
  return y_joined || z_joined ? y_joined && z_joined : y_name == z_name;
}
