#pragma once
#include <cstddef>
#include <cstdint>

namespace thread_a {

// One slot of a corral table of thread A: a state of a corral search, that is the
// fencing boxes of an unreachable region and the player's zone on a board that holds only
// them. An entry whose generation is not the current one and whose verdict is 0 is stale
// and counts as empty; entries with a verdict stay valid until their table is reset.
template <int32_t N>
struct basic_corral_record {
  static constexpr int32_t MAX_BOXES = N;
  int32_t generation;        // corral search that stored or last queued the entry
  int16_t box_cell[N];
  int16_t player_zone;       // 0 marks an empty slot
  int8_t box_count;          // 1 ... N
  uint8_t verdict;           // 0 undecided, 1 resolvable (not dead), 2 dead
  basic_corral_record* next; // next entry of the same queue
};

enum : uint8_t { CORRAL_UNDECIDED = 0, CORRAL_RESOLVABLE = 1, CORRAL_DEAD = 2 };

// Eighteen fencing boxes in the target-search, evaluation and phase-2 instances, six in the
// side search's.
using corral_record = basic_corral_record<18>;
using corral_record6 = basic_corral_record<6>;
static_assert(sizeof(corral_record) == 56, "corral_record layout");
static_assert(offsetof(corral_record, player_zone) == 40, "corral_record layout");
static_assert(offsetof(corral_record, next) == 48, "corral_record layout");
static_assert(sizeof(corral_record6) == 32, "corral_record6 layout");
static_assert(offsetof(corral_record6, player_zone) == 16, "corral_record6 layout");
static_assert(offsetof(corral_record6, next) == 24, "corral_record6 layout");

}  // namespace thread_a
