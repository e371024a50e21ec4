/*
 * Advises the kernel to use huge pages for the whole 2 MB blocks of a range, past its head.
 */
#include "base/growing_store.h"

#include <sys/mman.h>

#include <cstdint>

bool large_pages_wanted = true;

namespace store_detail {

void ask_large_pages(unsigned char* start, size_t bytes) {
#ifdef MADV_HUGEPAGE
  if (!large_pages_wanted || bytes <= SMALL_PAGE_HEAD) return;
  constexpr uintptr_t LARGE = uintptr_t{2} << 20;
  // Rounding up keeps the head out: a start 4 KB past a 2 MB boundary gives begin 4 MB past that
  // boundary.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(start) + SMALL_PAGE_HEAD + LARGE - 1) & ~(LARGE - 1);
  // Rounding down keeps the advice off memory beyond the range; end may then fall below begin.
  const uintptr_t end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(LARGE - 1);
  // A system without them keeps small pages: nothing else changes.
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)start;
  (void)bytes;
#endif
}

}  // namespace store_detail
