#pragma once
#include <cstddef>
#include <cstdint>

#include "base/working_areas.h"
#include "thread_a/common/box_move_node.h"
#include "thread_a/common/corral_record.h"
#include "thread_a/plan/core_node.h"
#include "thread_a/side/side_node.h"

namespace thread_a {

// Where thread A's tables lie in its working area. Phase 1 uses the target, core and side
// tables and three corral tables side by side, so those never overlap one another; the
// evaluation search and its corral table borrow slots of the core table, which it is not
// using meanwhile. Phase 2 starts on a cleared area and lays its two tables over all of
// them. Every offset follows from the element sizes and slot counts below.

constexpr int32_t TARGET_TABLE_SLOTS = 46219;     // prime
constexpr int32_t CORE_TABLE_SLOTS = 372013;      // prime
constexpr int32_t EVAL_TABLE_SLOTS = 1433;        // prime; the first slots of the core table
constexpr int32_t SMALL_CORRAL_SLOTS = 24001;     // prime; target, evaluation, side search
constexpr int32_t SIDE_TABLE_SLOTS = 24878263;    // prime
constexpr int32_t PHASE2_TABLE_SLOTS = 11628667;  // prime
constexpr int32_t PHASE2_CORRAL_SLOTS = 1868107;  // prime

enum class forward_table : uint8_t {
  target,            // target search, box_move_node
  core,              // core search, core_node
  evaluation,        // evaluation search, core_node: the head of the core table
  evaluation_corral, // corral_record, in the core table past the evaluation's slots
  target_corral,     // corral_record
  side,              // side search, side_node
  side_corral,       // corral_record6
  phase_two,         // phase 2, box_move_node, from the start of the area
  phase_two_corral,  // corral_record, after phase 2's table, over the side table's tail
};
constexpr int32_t FORWARD_TABLES = 9;

struct table_place {
  size_t offset;
  size_t bytes;
  size_t align;
  constexpr size_t end() const { return offset + bytes; }
};

template <class Element>
constexpr table_place place_after(size_t offset, int32_t slots) {
  return {offset, sizeof(Element) * static_cast<size_t>(slots), alignof(Element)};
}

namespace layout {
constexpr table_place target = place_after<box_move_node>(0, TARGET_TABLE_SLOTS);
constexpr table_place core = place_after<core_node>(target.end(), CORE_TABLE_SLOTS);
constexpr table_place evaluation = place_after<core_node>(core.offset, EVAL_TABLE_SLOTS);
constexpr table_place evaluation_corral =
    place_after<corral_record>(evaluation.end(), SMALL_CORRAL_SLOTS);
constexpr table_place target_corral =
    place_after<corral_record>(core.end(), SMALL_CORRAL_SLOTS);
constexpr table_place side = place_after<side_node>(target_corral.end(), SIDE_TABLE_SLOTS);
constexpr table_place side_corral = place_after<corral_record6>(side.end(), SMALL_CORRAL_SLOTS);
constexpr table_place phase_two = place_after<box_move_node>(0, PHASE2_TABLE_SLOTS);
constexpr table_place phase_two_corral =
    place_after<corral_record>(phase_two.end(), PHASE2_CORRAL_SLOTS);

// In the order of forward_table.
constexpr table_place places[FORWARD_TABLES] = {
    target, core, evaluation, evaluation_corral, target_corral,
    side, side_corral, phase_two, phase_two_corral,
};

constexpr bool overlap(const table_place& a, const table_place& b) {
  return a.offset < b.end() && b.offset < a.end();
}
constexpr bool inside(const table_place& part, const table_place& whole) {
  return part.offset >= whole.offset && part.end() <= whole.end();
}

// The tables phase 1 uses at once lie apart and in this order, and the side corral table
// ends the area.
static_assert(target.end() == core.offset && core.end() == target_corral.offset);
static_assert(target_corral.end() == side.offset && side.end() == side_corral.offset);
static_assert(side_corral.end() == FORWARD_ARENA_BYTES, "the forward area's size");
// The evaluation's two tables stay inside the core table and apart from each other.
static_assert(inside(evaluation, core) && inside(evaluation_corral, core));
static_assert(!overlap(evaluation, evaluation_corral));
// Phase 2's tables fit the area, apart from each other.
static_assert(phase_two_corral.end() <= FORWARD_ARENA_BYTES);
static_assert(!overlap(phase_two, phase_two_corral));
constexpr bool aligned() {
  for (const table_place& p : places)
    if (p.offset % p.align != 0) return false;
  return true;
}
static_assert(aligned(), "every table starts on its element's alignment");
}  // namespace layout

constexpr const table_place& place_of(forward_table t) {
  return layout::places[static_cast<int32_t>(t)];
}

// The table's first element in forward_arena.
template <class Element>
inline Element* forward_table_at(forward_table t) {
  return reinterpret_cast<Element*>(forward_arena + place_of(t).offset);
}

// What may have been written since the last clear, one bit per table. Writing a table
// makes every table it overlaps dirty too; clearing a table cleans it alone, since the
// tables it overlaps keep whatever lies outside it.
constexpr uint32_t table_bit(forward_table t) { return 1u << static_cast<int32_t>(t); }
constexpr uint32_t overlapping(forward_table t) {
  uint32_t bits = 0;
  for (int32_t k = 0; k < FORWARD_TABLES; ++k)
    if (layout::overlap(layout::places[k], place_of(t))) bits |= 1u << k;
  return bits;
}
static_assert(overlapping(forward_table::core) ==
              (table_bit(forward_table::core) | table_bit(forward_table::evaluation) |
               table_bit(forward_table::evaluation_corral) | table_bit(forward_table::phase_two)));
static_assert(overlapping(forward_table::phase_two_corral) ==
              (table_bit(forward_table::phase_two_corral) | table_bit(forward_table::side) |
               table_bit(forward_table::side_corral)));

extern uint32_t forward_written;

inline void mark_written(forward_table t) { forward_written |= overlapping(t); }
// Every table but t itself: for a writer that keeps its own list of what it wrote.
inline void mark_others_written(forward_table t) {
  forward_written |= overlapping(t) & ~table_bit(t);
}
inline bool table_clean(forward_table t) { return (forward_written & table_bit(t)) == 0; }

// Hands the table's pages back unless it is known to be zero; then it is.
void clear_table(forward_table t);
// The whole area handed back, unless nothing has been written since the last time.
void clear_forward_arena();
// After forward_arena was pointed elsewhere: nothing is known of the new bytes.
void forget_forward_contents();

}  // namespace thread_a
