#pragma once
#include <cstdint>

namespace thread_a {

// What a committed stage changes, kept as it stood when a stage began, so that phase 1 can
// step back to that stage and commit another arrival there: the current problem (the
// analysis of the position the stage starts from), the plan made for it, the step log,
// the move string's length and the writer's view of the board after it.
// A few stages' records are kept, in a ring: the record of stage s lives in slot
// s % STAGE_SNAPSHOT_SLOTS.
constexpr int32_t STAGE_SNAPSHOT_SLOTS = 17;

void save_stage_start(int32_t slot);
// Puts back everything the record holds; the move string loses the letters written since.
// Only a stage start of the current line is put back: the letters before it are unchanged
// since, so the record keeps their count, not the letters.
void restore_stage_start(int32_t slot);

}  // namespace thread_a
