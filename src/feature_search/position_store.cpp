/*
 * Keeps a slot table and, behind it, fixed-size records in one mapped area. A lookup hashes boxes
 * and zone to a slot and steps on until a record matches in full or an empty slot ends the run.
 * That works because nothing is removed and at least one slot stays empty. add does not look for
 * duplicates, so a caller that wants each position once asks find first.
 */
#include "feature_search/position_store.h"

#include <sys/mman.h>

#include <cstring>

#include "base/working_areas.h"

namespace feature_search {

namespace {

// A fixed mix, so that runs repeat exactly.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

uint64_t position_store::cell_key(int32_t cell) { return mix(static_cast<uint64_t>(cell)); }

uint64_t position_store::zone_key(int32_t zone) {
  // The offset of 2^32 keeps zone 5 and a box on cell 5 from sharing a key.
  return mix(static_cast<uint64_t>(zone) + 0x100000000ull);
}

position_store::position_store(int32_t boxes, size_t bytes, size_t spare_per_position)
    : boxes_(boxes) {
  record_bytes_ = (sizeof(position_header) + sizeof(uint16_t) * static_cast<size_t>(boxes) + 7) & ~size_t{7};
  // Two table slots per position keep the probes short.
  const size_t per_position = record_bytes_ + 2 * sizeof(uint32_t) + spare_per_position;
  size_t positions = bytes / per_position;
  if (positions > UINT32_MAX - 1) positions = UINT32_MAX - 1;
  // Too small an area leaves area_ null and capacity_ 0; find then has no table to read, so
  // ready() must be asked first.
  if (positions < 16) return;
  size_t slots = 1;
  while (slots < 2 * positions) slots <<= 1;
  // Rounding up to a power of two can nearly double the table: 1100 positions ask for 2200 slots
  // and get 4096. If that overruns the area, the table is halved and the positions refitted, below
  // the slot count so that probes end.
  if (slots * sizeof(uint32_t) + positions * record_bytes_ > bytes) {
    slots >>= 1;
    positions = (bytes - slots * sizeof(uint32_t)) / (record_bytes_ + spare_per_position);
    if (positions >= slots) positions = slots - slots / 8;
  }
  area_bytes_ = slots * sizeof(uint32_t) + positions * record_bytes_;
  area_ = reserve_area(area_bytes_);
  if (area_ == nullptr) return;
  slots_ = reinterpret_cast<uint32_t*>(area_);
  slot_mask_ = slots - 1;
  records_ = area_ + slots * sizeof(uint32_t);
  capacity_ = static_cast<uint32_t>(positions);
}

position_store::~position_store() {
  if (area_ != nullptr) munmap(area_, area_bytes_);
}

size_t position_store::slot_of(uint64_t box_hash, int32_t zone) const {
  const uint64_t h = box_hash ^ zone_key(zone);
  return static_cast<size_t>(h ^ (h >> 29)) & slot_mask_;
}

uint32_t position_store::find(const uint16_t* boxes, uint64_t box_hash, int32_t zone) const {
  for (size_t s = slot_of(box_hash, zone);; s = (s + 1) & slot_mask_) {
    const uint32_t v = slots_[s];
    if (v == 0) return NO_POSITION;
    const uint32_t p = v - 1;
    const position_header& h = header(p);
    if (h.box_hash == box_hash && h.zone == zone &&
        std::memcmp(this->boxes(p), boxes, sizeof(uint16_t) * static_cast<size_t>(boxes_)) == 0)
      return p;
  }
}

uint32_t position_store::add(const position_header& h, const uint16_t* boxes) {
  if (count_ >= capacity_) return NO_POSITION;
  const uint32_t p = count_++;
  header(p) = h;
  std::memcpy(this->boxes(p), boxes, sizeof(uint16_t) * static_cast<size_t>(boxes_));
  size_t s = slot_of(h.box_hash, h.zone);
  while (slots_[s] != 0) s = (s + 1) & slot_mask_;
  // Nothing here clears the table, so the area has to come zeroed for 0 to mean empty.
  slots_[s] = p + 1;
  return p;
}

uint32_t position_store::put_aside(const position_header& h, const uint16_t* boxes) {
  if (count_ >= capacity_) return NO_POSITION;
  header(count_) = h;
  std::memcpy(this->boxes(count_), boxes, sizeof(uint16_t) * static_cast<size_t>(boxes_));
  return count_;
}

}  // namespace feature_search
