/*
 * Zeroes thread A's tables on demand, skipping the work where forward_written shows nothing
 * written since the last clear.
 */
#include "thread_a/forward_area.h"

namespace thread_a {

// A fresh mapping reads as zero throughout.
uint32_t forward_written = 0;

void clear_table(forward_table t) {
  if (!table_clean(t) && forward_arena != nullptr) {
    clear_area(forward_arena + place_of(t).offset, place_of(t).bytes);
  }
  forward_written &= ~table_bit(t);
}

void clear_forward_arena() {
  if (forward_written != 0 && forward_arena != nullptr)
    clear_area(forward_arena, forward_arena_bytes);
  forward_written = 0;
}

// With 9 tables the shift is 23, leaving 0x1FF: every table counts as dirty.
void forget_forward_contents() { forward_written = ~0u >> (32 - FORWARD_TABLES); }

}  // namespace thread_a
