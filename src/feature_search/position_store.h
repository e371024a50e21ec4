#pragma once
#include <cstddef>
#include <cstdint>

namespace feature_search {

// One stored position: the box that moved to reach it, the player's cell after that move
// and his zone, the weight of its path from the start and the feature cell it is filed in;
// its box cells follow the header, in increasing order.
struct position_header {
  uint64_t box_hash;  // of the box cells alone; the zone is mixed in for the table
  uint32_t parent;    // NO_POSITION for the start
  int32_t weight;
  uint32_t cell;
  uint16_t from;      // the moved box's cell before and after the move
  uint16_t to;
  uint16_t player;    // where the player stands after the move
  uint16_t zone;      // the smallest cell of his region
};

constexpr uint32_t NO_POSITION = UINT32_MAX;

// The positions of one search and the transposition table over them, in an area of address
// space reserved once and touched only as positions are stored, so a search that ends in
// moments costs little memory. Positions are never removed.
class position_store {
 public:
  // Room for as many positions of `boxes` box cells as `bytes` of area holds (reserving
  // `spare_per_position` bytes for each beside it, for the caller's own lists).
  position_store(int32_t boxes, size_t bytes, size_t spare_per_position);
  ~position_store();
  position_store(const position_store&) = delete;
  position_store& operator=(const position_store&) = delete;

  bool ready() const { return area_ != nullptr; }
  uint32_t size() const { return count_; }
  uint32_t capacity() const { return capacity_; }
  size_t record_bytes() const { return record_bytes_; }

  position_header& header(uint32_t p) { return *reinterpret_cast<position_header*>(record(p)); }
  const position_header& header(uint32_t p) const {
    return *reinterpret_cast<const position_header*>(record(p));
  }
  uint16_t* boxes(uint32_t p) { return reinterpret_cast<uint16_t*>(record(p) + sizeof(position_header)); }
  const uint16_t* boxes(uint32_t p) const {
    return reinterpret_cast<const uint16_t*>(record(p) + sizeof(position_header));
  }

  // The position of these boxes (sorted) and zone, or NO_POSITION.
  uint32_t find(const uint16_t* boxes, uint64_t box_hash, int32_t zone) const;
  // Stores a new position and files it in the table; NO_POSITION when the store is full.
  uint32_t add(const position_header& h, const uint16_t* boxes);
  // Writes a record past the stored ones, for a probe that needs a position of its own:
  // neither counted nor in the table, and overwritten by the next add. NO_POSITION when full.
  uint32_t put_aside(const position_header& h, const uint16_t* boxes);

  static uint64_t cell_key(int32_t cell);  // a box on the cell
  static uint64_t zone_key(int32_t zone);

 private:
  unsigned char* record(uint32_t p) const { return records_ + static_cast<size_t>(p) * record_bytes_; }
  size_t slot_of(uint64_t box_hash, int32_t zone) const;

  int32_t boxes_;
  size_t record_bytes_;
  unsigned char* area_ = nullptr;
  size_t area_bytes_ = 0;
  uint32_t* slots_ = nullptr;  // position + 1, or 0 when empty
  size_t slot_mask_ = 0;
  unsigned char* records_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t count_ = 0;
};

}  // namespace feature_search
