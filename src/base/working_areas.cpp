#include "base/working_areas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

unsigned char* forward_arena;
unsigned char* reverse_arena;
int32_t arenas_ready;
unsigned char* forward_pool_0a;
unsigned char* forward_pool_0b;
unsigned char* core_node_table;
unsigned char* forward_pool_2;
unsigned char* forward_pool_3;
unsigned char* forward_pool_4;
unsigned char* forward_pool_5;
unsigned char* forward_pool_6;
unsigned char* reverse_pool_0;
unsigned char* reverse_pool_1;
bool forward_arena_clean;

namespace {

void clear_pool_pointers() {
  forward_pool_0a = forward_pool_0b = core_node_table = nullptr;
  forward_pool_2 = forward_pool_3 = forward_pool_4 = nullptr;
  forward_pool_5 = forward_pool_6 = nullptr;
  reverse_pool_0 = reverse_pool_1 = nullptr;
}

}  // namespace

// Address space only: no page is touched until a search writes to it, and NORESERVE keeps
// the kernel from charging the whole size up front.
unsigned char* reserve_area(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
}

void point_forward_pools(unsigned char* area) {
  forward_arena = area;
  forward_pool_0a = area + FORWARD_POOL_0_OFFSET;
  forward_pool_0b = area + FORWARD_POOL_0_OFFSET;
  core_node_table = area + CORE_NODE_TABLE_OFFSET;
  forward_pool_2 = area + FORWARD_POOL_2_OFFSET;
  forward_pool_3 = area + FORWARD_POOL_3_OFFSET;
  forward_pool_4 = area + FORWARD_POOL_4_OFFSET;
  forward_pool_5 = area + FORWARD_POOL_5_OFFSET;
  forward_pool_6 = area + FORWARD_POOL_6_OFFSET;
}

void point_reverse_pools(unsigned char* area) {
  reverse_arena = area;
  reverse_pool_0 = area + REVERSE_POOL_0_OFFSET;
  reverse_pool_1 = area + REVERSE_POOL_1_OFFSET;
}

int32_t reserve_working_areas() {
  forward_arena = reserve_area(FORWARD_ARENA_BYTES);
  reverse_arena = forward_arena ? reserve_area(REVERSE_ARENA_BYTES) : nullptr;
  if (!forward_arena || !reverse_arena) {
    if (forward_arena) munmap(forward_arena, FORWARD_ARENA_BYTES);
    forward_arena = reverse_arena = nullptr;
    clear_pool_pointers();
    arenas_ready = 0;
    return 0;
  }
  point_forward_pools(forward_arena);
  point_reverse_pools(reverse_arena);
  // Fresh anonymous pages read as zero.
  forward_arena_clean = true;
  arenas_ready = 1;
  return 1;
}

void release_working_areas() {
  if (forward_arena) munmap(forward_arena, FORWARD_ARENA_BYTES);
  if (reverse_arena) munmap(reverse_arena, REVERSE_ARENA_BYTES);
  forward_arena = reverse_arena = nullptr;
  clear_pool_pointers();
  arenas_ready = 0;
}

void clear_area(unsigned char* start, size_t bytes) {
  if (bytes == 0) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
  const uintptr_t end = begin + bytes;
  const uintptr_t inner_begin = (begin + page - 1) & ~(page - 1);
  const uintptr_t inner_end = end & ~(page - 1);
  if (inner_begin >= inner_end) {
    std::memset(start, 0, bytes);
    return;
  }
  // Whole pages go back to the kernel and read as zero again; only the partial pages at
  // the ends are written.
  std::memset(start, 0, inner_begin - begin);
  std::memset(reinterpret_cast<unsigned char*>(inner_end), 0, end - inner_end);
  if (madvise(reinterpret_cast<void*>(inner_begin), inner_end - inner_begin, MADV_DONTNEED) != 0) {
    std::memset(reinterpret_cast<unsigned char*>(inner_begin), 0, inner_end - inner_begin);
  }
}

void clear_forward_arena() {
  if (!forward_arena_clean && forward_arena != nullptr)
    clear_area(forward_arena, FORWARD_ARENA_BYTES);
  forward_arena_clean = true;
}
