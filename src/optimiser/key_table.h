#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace optimiser {

// Open addressing on 64-bit keys (0 stands for an empty slot, so a key of 0 is stored as
// 1), each with a 32-bit value. It doubles when half full; `most_slots` caps that, after
// which an insert that would need more room fails.
class key_table {
 public:
  explicit key_table(size_t most_slots) : most_slots_(most_slots) { grow(1024); }

  // The value of the key, or -1.
  int32_t find(uint64_t key) const {
    key = key ? key : 1;
    for (size_t i = key & mask_;; i = (i + 1) & mask_) {
      if (keys_[i] == key) return values_[i];
      if (keys_[i] == 0) return -1;
    }
  }
  bool contains(uint64_t key) const { return find(key) >= 0; }

  // Puts or replaces the key's value; false when the table is full.
  bool put(uint64_t key, int32_t value) {
    if ((size_ + 1) * 2 > keys_.size()) {
      if (keys_.size() * 2 > most_slots_) {
        if ((size_ + 1) * 4 > keys_.size() * 3) return false;  // no growing past the cap
      } else {
        grow(keys_.size() * 2);
      }
    }
    key = key ? key : 1;
    for (size_t i = key & mask_;; i = (i + 1) & mask_) {
      if (keys_[i] == key) {
        values_[i] = value;
        return true;
      }
      if (keys_[i] == 0) {
        keys_[i] = key;
        values_[i] = value;
        ++size_;
        return true;
      }
    }
  }

  size_t size() const { return size_; }
  size_t bytes() const { return keys_.size() * (sizeof(uint64_t) + sizeof(int32_t)); }
  // The bytes a table of this many keys holds at most.
  static size_t bytes_for(size_t keys) { return keys * 2 * (sizeof(uint64_t) + sizeof(int32_t)); }

 private:
  void grow(size_t slots) {
    std::vector<uint64_t> old_keys(slots, 0);
    std::vector<int32_t> old_values(slots, 0);
    old_keys.swap(keys_);
    old_values.swap(values_);
    mask_ = slots - 1;
    size_ = 0;
    for (size_t i = 0; i < old_keys.size(); ++i)
      if (old_keys[i] != 0) put(old_keys[i], old_values[i]);
  }

  std::vector<uint64_t> keys_;
  std::vector<int32_t> values_;
  size_t mask_ = 0;
  size_t size_ = 0;
  size_t most_slots_;
};

}  // namespace optimiser
