/*
 * Reserves, clears and releases two anonymous mappings, each kept in globals as a pointer and its
 * size. reserve_working_areas obtains both or neither, and arenas_ready records which. Release the
 * areas before reserving again, because the pointers are overwritten.
 */
#include "base/working_areas.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>


unsigned char* forward_arena;
unsigned char* reverse_arena;
size_t forward_arena_bytes;
size_t reverse_arena_bytes;
int32_t arenas_ready;

// Address space only: no page is touched until a search writes to it, and NORESERVE keeps
// the kernel from charging the whole size up front.
unsigned char* reserve_area(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<unsigned char*>(p);
}

void point_forward_arena(unsigned char* area, size_t bytes) {
  forward_arena = area;
  // The size argument defaults to the full size, so a null area has to force 0 here.
  forward_arena_bytes = area != nullptr ? bytes : 0;
}

void point_reverse_arena(unsigned char* area, size_t bytes) {
  reverse_arena = area;
  reverse_arena_bytes = area != nullptr ? bytes : 0;
}

int32_t reserve_working_areas(size_t forward_bytes, size_t reverse_bytes) {
  if (forward_bytes > FORWARD_ARENA_BYTES) forward_bytes = FORWARD_ARENA_BYTES;
  if (reverse_bytes > REVERSE_ARENA_BYTES) reverse_bytes = REVERSE_ARENA_BYTES;
  forward_arena = forward_bytes > 0 ? reserve_area(forward_bytes) : nullptr;
  reverse_arena = forward_arena && reverse_bytes > 0 ? reserve_area(reverse_bytes) : nullptr;
  if (!forward_arena || !reverse_arena) {
    // The reverse area is tried last, so only the forward one can be held here. Its size comes
    // from the parameter, as the global is not set yet.
    if (forward_arena) munmap(forward_arena, forward_bytes);
    point_forward_arena(nullptr);
    point_reverse_arena(nullptr);
    arenas_ready = 0;
    return 0;
  }
  point_forward_arena(forward_arena, forward_bytes);
  point_reverse_arena(reverse_arena, reverse_bytes);
  arenas_ready = 1;
  return 1;
}

void release_working_areas() {
  // Unmapping needs the recorded sizes, so it comes before the calls that reset them to 0.
  if (forward_arena) munmap(forward_arena, forward_arena_bytes);
  if (reverse_arena) munmap(reverse_arena, reverse_arena_bytes);
  point_forward_arena(nullptr);
  point_reverse_arena(nullptr);
  arenas_ready = 0;
}

void clear_area(unsigned char* start, size_t bytes) {
  if (bytes == 0) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = reinterpret_cast<uintptr_t>(start);
  const uintptr_t end = begin + bytes;
  // Rounds the start up and the end down to page bounds. With 4096-byte pages, 10000 bytes from
  // address 5000 give the whole page 8192 to 12288, leaving 3192 bytes before it and 2712 after.
  const uintptr_t inner_begin = (begin + page - 1) & ~(page - 1);
  const uintptr_t inner_end = end & ~(page - 1);
  // No whole page lies inside the range, so there is nothing to hand back.
  if (inner_begin >= inner_end) {
    std::memset(start, 0, bytes);
    return;
  }
  // Whole pages go back to the kernel and read as zero again; only the partial pages at
  // the ends are written.
  std::memset(start, 0, inner_begin - begin);
  std::memset(reinterpret_cast<unsigned char*>(inner_end), 0, end - inner_end);
  // If the kernel refuses, the whole pages are zeroed by hand, so the result is the same.
  if (madvise(reinterpret_cast<void*>(inner_begin), inner_end - inner_begin, MADV_DONTNEED) != 0) {
    std::memset(reinterpret_cast<unsigned char*>(inner_begin), 0, inner_end - inner_begin);
  }
}
