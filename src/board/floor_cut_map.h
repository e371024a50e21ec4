#pragma once
#include <cstdint>
#include <vector>

// Cut map of a whole position: one depth-first pass over every region of free cells of a
// board with all its boxes standing, which then answers the questions a walk of one box
// asks (how the floor falls apart around the box's cell with that box lifted) for any box,
// with no map of its own per box. Lifting a box joins the regions around it: with a cell x
// blocked, the pieces of the bare floor that hold a neighbour of the lifted box become one.
// An object per owner, so that searches on several threads each keep their own.
class floor_cut_map {
 public:
  floor_cut_map();

  // Maps every free cell (0) of the board; regions are labelled 1, 2, ... in the order of
  // their smallest cells, as label_fill from each unlabelled cell in turn would. Returns
  // the number of regions.
  int32_t build(const int32_t* board, int32_t cells);
  int32_t regions() const { return regions_; }
  // The region of a free cell of the mapped board, 0 for any other cell.
  int32_t label(int32_t cell) const { return label_[cell]; }
  // The smallest cell of a region.
  int32_t region_zone(int32_t region) const { return tree_min_[region]; }
  // The number of cells of a region.
  int32_t region_size(int32_t region) const { return size_[tree_min_[region]]; }

  // Takes the box on `box` (a blocked cell of the mapped board) to be lifted for the
  // questions below. Their `board` is the mapped board with that box lifted: its cell free,
  // every other cell as when mapped.
  void lift(int32_t box);
  // With region cell x blocked (x in the lifted box's region, the box's cell among them):
  // the side bits of x whose neighbours lie in the piece of y (y != x), and, when zone is
  // not null, the smallest cell of that piece; when pieces is not null, what pieces(x) gives,
  // from the same look at x's surroundings.
  int32_t sides(const int32_t* board, int32_t x, int32_t y, int32_t* zone, int32_t* pieces = nullptr) const;
  // With x blocked: the number of pieces the lifted box's region falls into.
  int32_t pieces(int32_t x) const;
  // With x blocked (x in the lifted box's region): free cells y and z lie in one piece,
  // wherever they are.
  bool together(int32_t x, int32_t y, int32_t z) const;

 private:
  // Names of the pieces of the mapped board with x blocked: a cell of x's own region lies in
  // the piece above x (ABOVE) or in that of the child of x whose subtree holds it; a cell of
  // any other region in that region's piece.
  static constexpr int32_t ABOVE = -1;
  int32_t piece_name(int32_t x, int32_t y) const;
  int32_t piece_min(int32_t x, int32_t name) const;
  // Collects the names of the pieces that hold a free neighbour of the lifted box.
  int32_t joined_names(int32_t x, int32_t* names) const;
  // With x blocked, the rest of the lifted box's region is one piece (a sure answer when
  // true only; false may hold either way).
  bool joins_all(int32_t x) const;
  // With x blocked, not joining all: the pieces, given the joined names.
  int32_t parted_pieces(int32_t x, const int32_t* names, int32_t count) const;
  static bool among(int32_t name, const int32_t* names, int32_t count);

  std::vector<int32_t> order_;        // discovery number, 0 off the mapped floor
  std::vector<int32_t> low_;          // lowest number reachable from the cell's subtree
  std::vector<int32_t> parent_;       // -1 at a region's root
  std::vector<int32_t> size_;         // cells in the cell's subtree
  std::vector<int32_t> subtree_min_;  // smallest cell index in the subtree
  std::vector<int32_t> label_;
  std::vector<uint8_t> cut_;          // blocking the cell parts its region
  std::vector<int32_t> cell_at_;      // cell of each discovery number
  std::vector<int32_t> tree_min_;     // per region: its smallest cell, the root
  std::vector<int32_t> tree_second_;  // per region: its second smallest cell, or MAX_CELLS
  int32_t count_ = 0;
  int32_t regions_ = 0;

  int32_t box_ = -1;
  int32_t box_near_[4];  // the lifted box's free neighbours
  int32_t box_near_count_ = 0;
  int32_t box_regions_[4];  // their distinct regions
  int32_t box_region_count_ = 0;
  int32_t box_zone_ = 0;  // smallest cell of the box's region with it lifted
};
