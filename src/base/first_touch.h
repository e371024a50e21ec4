#pragma once
#include <atomic>

// A hash slot's key field, read by a write access. A plain read of a never-touched page maps
// the shared zero page, and filling the slot then takes a second fault to replace it, with
// a flush of that address from the TLB of every processor the other search thread runs on.
// A write access takes one fault for a fresh page. The exchange stores 0 only where 0
// already is, so the slot does not change.
template <class T>
T read_by_write(T& field) {
  T value = 0;
  std::atomic_ref<T>(field).compare_exchange_strong(value, 0, std::memory_order_relaxed);
  return value;
}
