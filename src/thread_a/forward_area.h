#pragma once
#include <cstddef>
#include <cstdint>

#include "base/growing_store.h"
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
// them. The side search's store and phase 2's grow: each runs up to a corral table that
// ends the area, so a smaller area holds fewer of their nodes and nothing else changes.
// Every other offset follows from the element sizes and slot counts below.

constexpr int32_t TARGET_TABLE_SLOTS = 46219;     // prime
constexpr int32_t CORE_TABLE_SLOTS = 372013;      // prime
constexpr int32_t EVAL_TABLE_SLOTS = 1433;        // prime; the first slots of the core table
constexpr int32_t SMALL_CORRAL_SLOTS = 24001;     // prime; target, evaluation, side search
constexpr int32_t PHASE2_CORRAL_SLOTS = 1868107;  // prime
// The nodes the two growing stores hold in a full area.
constexpr int32_t SIDE_NODE_LIMIT = 20897740;
constexpr int32_t PHASE2_NODE_LIMIT = 9700000;

using side_store_t = growing_store<side_node, &side_node::player>;
using phase_two_store_t = growing_store<box_move_node, &box_move_node::player_zone>;

enum class forward_table : uint8_t {
  target,            // target search, box_move_node
  core,              // core search, core_node
  evaluation,        // evaluation search, core_node: the head of the core table
  evaluation_corral, // corral_record, in the core table past the evaluation's slots
  target_corral,     // corral_record
  side,              // side search, a growing store of side_node
  side_corral,       // corral_record6, at the end of the area
  phase_two,         // phase 2, a growing store of box_move_node, from the start of the area
  phase_two_corral,  // corral_record, at the end of the area, over the side store's tail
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
constexpr size_t side_offset = store_detail::round_to_page(target_corral.end());
constexpr size_t side_corral_bytes = sizeof(corral_record6) * SMALL_CORRAL_SLOTS;
constexpr size_t phase_two_corral_bytes = sizeof(corral_record) * PHASE2_CORRAL_SLOTS;
// The corral tables at the end start on a page, so the stores before them end on one.
constexpr size_t side_tail = store_detail::round_to_page(side_corral_bytes);
constexpr size_t phase_two_tail = store_detail::round_to_page(phase_two_corral_bytes);

constexpr size_t side_full_end = side_offset + side_store_t::bytes_for(SIDE_NODE_LIMIT) + side_tail;
constexpr size_t phase_two_full_end = phase_two_store_t::bytes_for(PHASE2_NODE_LIMIT) + phase_two_tail;
static_assert(side_full_end >= phase_two_full_end && store_detail::round_to_page(side_full_end) == FORWARD_ARENA_BYTES,
              "the forward area's full size holds the side store's nodes");

// Where each table lies in an area of `area` bytes.
constexpr table_place place_in(forward_table t, size_t area) {
  switch (t) {
    case forward_table::target: return target;
    case forward_table::core: return core;
    case forward_table::evaluation: return evaluation;
    case forward_table::evaluation_corral: return evaluation_corral;
    case forward_table::target_corral: return target_corral;
    case forward_table::side: return {side_offset, area - side_tail - side_offset, 8};
    case forward_table::side_corral: return {area - side_tail, side_corral_bytes, alignof(corral_record6)};
    case forward_table::phase_two: return {0, area - phase_two_tail, 8};
    case forward_table::phase_two_corral:
      return {area - phase_two_tail, phase_two_corral_bytes, alignof(corral_record)};
  }
  return target;
}

// The least area in which every table has room: the side store past the fixed tables, and
// a store of some nodes in each.
constexpr size_t least_bytes =
    side_offset + side_store_t::bytes_for(1 << 16) +
    (phase_two_tail > side_tail ? phase_two_tail : side_tail);
static_assert(least_bytes >= phase_two_store_t::bytes_for(1 << 12) + phase_two_tail);

// In the order of forward_table, in a full area.
constexpr table_place places[FORWARD_TABLES] = {
    place_in(forward_table::target, FORWARD_ARENA_BYTES),
    place_in(forward_table::core, FORWARD_ARENA_BYTES),
    place_in(forward_table::evaluation, FORWARD_ARENA_BYTES),
    place_in(forward_table::evaluation_corral, FORWARD_ARENA_BYTES),
    place_in(forward_table::target_corral, FORWARD_ARENA_BYTES),
    place_in(forward_table::side, FORWARD_ARENA_BYTES),
    place_in(forward_table::side_corral, FORWARD_ARENA_BYTES),
    place_in(forward_table::phase_two, FORWARD_ARENA_BYTES),
    place_in(forward_table::phase_two_corral, FORWARD_ARENA_BYTES),
};

constexpr bool overlap(const table_place& a, const table_place& b) {
  return a.offset < b.end() && b.offset < a.end();
}
constexpr bool inside(const table_place& part, const table_place& whole) {
  return part.offset >= whole.offset && part.end() <= whole.end();
}

// The tables phase 1 uses at once lie apart and in this order, and the side corral table
// ends the area; in the least area as in a full one.
constexpr bool phase_one_apart(size_t area) {
  const table_place side = place_in(forward_table::side, area);
  const table_place side_corral = place_in(forward_table::side_corral, area);
  return target.end() == core.offset && core.end() == target_corral.offset &&
         target_corral.end() <= side.offset && side.end() == side_corral.offset &&
         side_corral.end() <= area;
}
static_assert(phase_one_apart(FORWARD_ARENA_BYTES) && phase_one_apart(least_bytes));
// The evaluation's two tables stay inside the core table and apart from each other.
static_assert(inside(evaluation, core) && inside(evaluation_corral, core));
static_assert(!overlap(evaluation, evaluation_corral));
// Phase 2's tables fit the area, apart from each other, and its corral table lies over the
// side store's tail and its corral table, past every other table of phase 1.
constexpr bool phase_two_placed(size_t area) {
  const table_place two = place_in(forward_table::phase_two, area);
  const table_place corral = place_in(forward_table::phase_two_corral, area);
  return corral.end() <= area && !overlap(two, corral) &&
         overlap(two, place_in(forward_table::side, area)) && core.end() <= two.end() &&
         corral.offset > place_in(forward_table::side, area).offset;
}
static_assert(phase_two_placed(FORWARD_ARENA_BYTES) && phase_two_placed(least_bytes));
constexpr bool aligned() {
  for (const table_place& p : places)
    if (p.offset % p.align != 0) return false;
  return true;
}
static_assert(aligned(), "every table starts on its element's alignment");
}  // namespace layout

// Where the table lies in forward_arena as it is now.
inline table_place place_of(forward_table t) { return layout::place_in(t, forward_arena_bytes); }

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
    if (layout::overlap(layout::places[k], layout::places[static_cast<int32_t>(t)])) bits |= 1u << k;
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
