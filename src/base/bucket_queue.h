#pragma once
#include <cstdint>

// First-in-first-out buckets threaded through the nodes' own next field, with a top index
// that only falls while popping and rises while inserting: the highest non-empty bucket is
// taken first. Every search of thread A keeps its buckets in arrays of its own names.

template <typename Node>
inline void bucket_append(Node** heads, Node** tails, int32_t& top, int32_t bucket, Node* node) {
  node->next = nullptr;
  if (tails[bucket] != nullptr) {
    tails[bucket]->next = node;
  } else {
    heads[bucket] = node;
    if (bucket > top) top = bucket;
  }
  tails[bucket] = node;
}

// The oldest node of the highest non-empty bucket, or null when all are empty.
template <typename Node>
inline Node* bucket_pop(Node** heads, Node** tails, int32_t& top) {
  int32_t b = top;
  while (b >= 0 && heads[b] == nullptr) --b;
  top = b;
  if (b < 0) return nullptr;
  Node* node = heads[b];
  heads[b] = node->next;
  if (heads[b] == nullptr) tails[b] = nullptr;
  return node;
}

template <typename Node>
inline void bucket_clear(Node** heads, Node** tails, int32_t buckets) {
  for (int32_t b = 0; b < buckets; ++b) heads[b] = tails[b] = nullptr;
}
