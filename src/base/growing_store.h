#pragma once
#include <cstddef>
#include <cstdint>

#include "base/working_areas.h"

// A store of search nodes in a region of a working area. The nodes lie one after another in
// the order they were stored, and an open-addressed index of node numbers finds them by
// key. The index starts small and doubles as it fills, into the other of its two halves, so
// the pages a search touches follow the nodes it has stored, not a table spread over the
// whole region: a search of a million nodes touches tens of megabytes, not the region's
// gigabyte. Nodes never move, so a pointer to one holds until the store is cleared.
//
// A lookup of a key not stored returns the next free node, all zero. It counts as stored
// once the caller has set its mark (Mark names a field that is nonzero in every stored
// node), which the next lookup sees. Nodes with one key are found in the order they were
// stored, as in a linearly probed table without deletions.
//
// Index entries are 32 bits: the node's number plus one in the low bits, and seven bits of
// the key's hash above them, which spare most probes the node itself.
// Whether stores ask for pages of 2 MB (on by default; off for measuring).
extern bool large_pages_wanted;

namespace store_detail {

constexpr uint32_t NUMBER_BITS = 25;
constexpr uint32_t NUMBER_MASK = (1u << NUMBER_BITS) - 1;
constexpr uint32_t FIRST_INDEX_BITS = 12;  // 16 KB
constexpr uint32_t MOST_INDEX_BITS = 26;
// The most nodes a store numbers: entries hold number + 1, and 0 marks an empty entry.
constexpr int64_t MOST_NODES = int64_t{NUMBER_MASK} - 1;
// Pages of 2 MB pay once a region is filled densely, as the nodes and the index are; the
// first part of each stays in small pages, so a level that stores a few nodes keeps a
// few pages.
constexpr size_t SMALL_PAGE_HEAD = size_t{2} << 20;

inline uint32_t mix(uint32_t key) {
  key ^= key >> 16;
  key *= 0x85ebca6bu;
  key ^= key >> 13;
  key *= 0xc2b2ae35u;
  return key ^ (key >> 16);
}

// The index fills to at most 7 in 10 of its entries.
constexpr int64_t most_at(uint32_t bits) { return (int64_t{7} << bits) / 10; }

constexpr size_t round_to_page(size_t bytes) { return (bytes + 4095) & ~size_t{4095}; }

struct plan {
  int64_t capacity = 0;  // nodes
  uint32_t index_bits = FIRST_INDEX_BITS;
  size_t half_bytes = 0;  // each of the index's two halves
  size_t nodes_offset = 0;
  constexpr size_t bytes(size_t node_bytes) const {
    return nodes_offset + node_bytes * static_cast<size_t>(capacity + 1);
  }
};

// The layout for `nodes` nodes (one more is kept as the free node of a full store).
constexpr plan plan_for(int64_t nodes) {
  plan p;
  if (nodes > MOST_NODES) nodes = MOST_NODES;
  p.capacity = nodes < 0 ? 0 : nodes;
  while (p.index_bits < MOST_INDEX_BITS && most_at(p.index_bits) < p.capacity) ++p.index_bits;
  p.half_bytes = round_to_page(sizeof(uint32_t) << p.index_bits);
  p.nodes_offset = 2 * p.half_bytes;
  return p;
}

// The largest layout that `bytes` holds, up to `wanted` nodes.
constexpr plan plan_within(size_t bytes, size_t node_bytes, int64_t wanted) {
  plan best = plan_for(0);
  if (best.bytes(node_bytes) > bytes) return plan{};
  for (uint32_t bits = FIRST_INDEX_BITS; bits <= MOST_INDEX_BITS; ++bits) {
    const size_t half = round_to_page(sizeof(uint32_t) << bits);
    if (2 * half + node_bytes > bytes) break;
    int64_t n = static_cast<int64_t>((bytes - 2 * half) / node_bytes) - 1;
    if (n > most_at(bits)) n = most_at(bits);
    if (n > wanted) n = wanted;
    if (n > MOST_NODES) n = MOST_NODES;
    const plan p = plan_for(n);
    if (p.capacity > best.capacity && p.bytes(node_bytes) <= bytes) best = p;
    if (n >= wanted) break;
  }
  return best;
}

// Asks for pages of 2 MB over [start, start + bytes), past the first SMALL_PAGE_HEAD.
void ask_large_pages(unsigned char* start, size_t bytes);

}  // namespace store_detail

template <class Node, auto Mark>
class growing_store {
 public:
  // Bytes a store of `nodes` nodes takes.
  static constexpr size_t bytes_for(int64_t nodes) {
    return store_detail::plan_for(nodes).bytes(sizeof(Node));
  }
  // Nodes a region of `bytes` holds, at most `wanted`.
  static constexpr int64_t capacity_within(size_t bytes, int64_t wanted) {
    return store_detail::plan_within(bytes, sizeof(Node), wanted).capacity;
  }

  // Lays the store over [region, region + bytes), page-aligned, at most `wanted` nodes, and
  // empties it; the region must read as zero (fresh or handed back).
  void place(unsigned char* region, size_t bytes, int64_t wanted) {
    region_ = region;
    plan_ = store_detail::plan_within(bytes, sizeof(Node), wanted);
    if (region_ != nullptr && plan_.capacity > 0) {
      store_detail::ask_large_pages(region_, plan_.half_bytes);
      store_detail::ask_large_pages(region_ + plan_.half_bytes, plan_.half_bytes);
      store_detail::ask_large_pages(region_ + plan_.nodes_offset,
                                    plan_.bytes(sizeof(Node)) - plan_.nodes_offset);
    }
    start_empty();
  }

  // Hands back the pages the store has written, so that it reads as zero again, and
  // empties it.
  void clear() {
    if (region_ != nullptr && plan_.capacity > 0) {
      settle_pending();
      // Past the last node written the pages read zero already: whole pages go back.
      const size_t used = store_detail::round_to_page(sizeof(Node) * static_cast<size_t>(stored_ + 1));
      const size_t all = plan_.bytes(sizeof(Node)) - plan_.nodes_offset;
      clear_area(region_ + plan_.nodes_offset, used < all ? used : all);
      clear_area(reinterpret_cast<unsigned char*>(half(half_)), sizeof(uint32_t) << bits_);
    }
    start_empty();
  }

  int64_t capacity() const { return plan_.capacity; }
  const unsigned char* region() const { return region_; }
  // Nodes stored; the free node counts once its mark is set.
  int64_t stored() {
    settle_pending();
    return stored_;
  }
  // Bytes of the region the store has reached: the nodes stored and the index now in use.
  size_t bytes_in_use() const {
    return sizeof(Node) * static_cast<size_t>(stored_ + 1) + (sizeof(uint32_t) << bits_);
  }

  // The stored node that `same` accepts among those of `key`, or the free node (mark 0)
  // when none does. `key_of(node)` gives a stored node's key, for moving the index into a
  // larger half.
  template <class Same, class KeyOf>
  Node* find(uint32_t key, Same&& same, KeyOf&& key_of) {
    settle_pending(key_of);
    const uint32_t h = store_detail::mix(key);
    const uint32_t tag = (h & 0x7fu) << store_detail::NUMBER_BITS;
    uint32_t* const index = half(half_);
    const uint32_t mask = (1u << bits_) - 1;
    for (uint32_t at = h >> (32 - bits_);; at = (at + 1) & mask) {
      const uint32_t entry = index[at];
      if (entry == 0) {
        pending_at_ = at;
        pending_entry_ = tag | static_cast<uint32_t>(stored_ + 1);
        pending_ = true;
        return free_node();
      }
      if ((entry & ~store_detail::NUMBER_MASK) != tag) continue;
      Node& node = nodes()[(entry & store_detail::NUMBER_MASK) - 1];
      if (same(node)) return &node;
    }
  }

 private:
  Node* nodes() const { return reinterpret_cast<Node*>(region_ + plan_.nodes_offset); }
  uint32_t* half(int32_t k) const {
    return reinterpret_cast<uint32_t*>(region_ + static_cast<size_t>(k) * plan_.half_bytes);
  }
  Node* free_node() const { return nodes() + stored_; }

  void start_empty() {
    stored_ = 0;
    bits_ = store_detail::FIRST_INDEX_BITS;
    half_ = 0;
    pending_ = false;
  }

  // Takes the free node into the index once its mark is set; a full store drops it.
  void settle_pending() {
    if (!pending_) return;
    Node* node = free_node();
    if ((node->*Mark) == 0) return;
    pending_ = false;
    if (stored_ >= plan_.capacity) {
      *node = Node{};
      return;
    }
    half(half_)[pending_at_] = pending_entry_;
    ++stored_;
  }

  template <class KeyOf>
  void settle_pending(KeyOf& key_of) {
    settle_pending();
    if (stored_ > store_detail::most_at(bits_) && bits_ < plan_.index_bits) grow(key_of);
  }

  // The index moves into the other half at twice the size, node by node in the order they
  // were stored, so that nodes of one key keep their order; the half it leaves goes back.
  template <class KeyOf>
  void grow(KeyOf& key_of) {
    const uint32_t bits = bits_ + 1;
    uint32_t* const to = half(half_ ^ 1);
    const uint32_t mask = (1u << bits) - 1;
    const Node* const all = nodes();
    for (int64_t k = 0; k < stored_; ++k) {
      const uint32_t h = store_detail::mix(key_of(all[k]));
      uint32_t at = h >> (32 - bits);
      while (to[at] != 0) at = (at + 1) & mask;
      to[at] = ((h & 0x7fu) << store_detail::NUMBER_BITS) | static_cast<uint32_t>(k + 1);
    }
    clear_area(reinterpret_cast<unsigned char*>(half(half_)), sizeof(uint32_t) << bits_);
    half_ ^= 1;
    bits_ = bits;
  }

  unsigned char* region_ = nullptr;
  store_detail::plan plan_{};
  int64_t stored_ = 0;
  uint32_t bits_ = store_detail::FIRST_INDEX_BITS;
  int32_t half_ = 0;
  bool pending_ = false;
  uint32_t pending_at_ = 0;
  uint32_t pending_entry_ = 0;
};
