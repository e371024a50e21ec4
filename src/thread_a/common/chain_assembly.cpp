/*
 * Starts the text afresh and replays the logged steps.
 */
#include "thread_a/common/chain_assembly.h"

#include "thread_a/common/step_log.h"

namespace thread_a {

void write_logged_steps(int32_t k) {
  reset_writer();
  // Keeps the reads inside the log arrays when k exceeds STEP_LOG_SLOTS.
  const int32_t logged = k < STEP_LOG_SLOTS ? k : STEP_LOG_SLOTS;
  for (int32_t j = 0; j < logged; ++j)
    write_box_move(step_log_to[j], step_log_player[j], step_log_from[j]);
}

}  // namespace thread_a
