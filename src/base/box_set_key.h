#pragma once
#include <cstdint>

// Hash key of a set of box cells with the player's zone: a sum, a product and an xor in
// wrapping 32-bit arithmetic, so the order of the boxes does not matter; box_set_key
// reduces it to a table of slots.
template <typename Cell>
inline uint32_t box_set_hash(const Cell* cells, int32_t n, int32_t zone) {
  const uint32_t b = static_cast<uint32_t>(zone);
  uint32_t sum = b, product = b, x = b;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t c = static_cast<uint32_t>(cells[i]);
    sum += c;
    product *= c;
    x ^= c;
  }
  return sum + product + x;
}

template <typename Cell>
inline uint32_t box_set_key(const Cell* cells, int32_t n, int32_t zone, uint32_t slots) {
  return box_set_hash(cells, n, zone) % slots;
}
