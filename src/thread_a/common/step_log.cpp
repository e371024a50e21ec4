/*
 * Keeps committed box moves in parallel arrays under one index, and replays them to see whether
 * the last stage led back to an earlier position. The replay starts from board, so board must
 * still hold the position from before the first logged move.
 */
#include "thread_a/common/step_log.h"

#include "board/board_model.h"

namespace thread_a {

int32_t step_log_count;
int16_t step_log_from[STEP_LOG_SLOTS];
int16_t step_log_to[STEP_LOG_SLOTS];
int16_t step_log_player[STEP_LOG_SLOTS];
uint8_t step_log_checkpoint[STEP_LOG_SLOTS];
int32_t step_log_overflow;

void step_log_append(int32_t from, int32_t to, int32_t player_zone) {
  if (step_log_count < STEP_LOG_SLOTS) {
    step_log_from[step_log_count] = static_cast<int16_t>(from);
    step_log_to[step_log_count] = static_cast<int16_t>(to);
    step_log_player[step_log_count] = static_cast<int16_t>(player_zone);
    step_log_checkpoint[step_log_count] = 0;
  } else {
    step_log_overflow = 1;
  }
  // Counts steps that found no slot too, so it bounds the arrays only while step_log_overflow is
  // 0.
  ++step_log_count;
}

bool step_log_repeats() {
  if (step_log_overflow == 1 || step_log_count == 0) return false;
  static int32_t last[MAX_CELLS], earlier[MAX_CELLS];
  for (int32_t c = 0; c < cell_count; ++c) last[c] = earlier[c] = board[c];
  for (int32_t i = 0; i < step_log_count; ++i) {
    last[step_log_from[i]] -= CELL_BOX;
    last[step_log_to[i]] += CELL_BOX;
  }
  const int32_t player = step_log_player[step_log_count - 1];
  // Stops before the last step, whose position would match itself.
  for (int32_t i = 0; i + 1 < step_log_count; ++i) {
    earlier[step_log_from[i]] -= CELL_BOX;
    earlier[step_log_to[i]] += CELL_BOX;
    // The move is applied before this skip, so earlier stays in step with the log.
    if (step_log_checkpoint[i] != 1 || step_log_player[i] != player) continue;
    bool same = true;
    for (int32_t c = 0; c < cell_count && same; ++c) same = last[c] == earlier[c];
    if (same) return true;
  }
  return false;
}

}  // namespace thread_a
