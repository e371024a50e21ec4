#pragma once
#include <cstdint>

namespace thread_a {

// Every box move that thread A's stages commit, in playing order: the side search turns
// them into roots and the last bidirectional search replays them.
constexpr int32_t STEP_LOG_SLOTS = 1000;
extern int32_t step_log_count;  // counts on past the slots
extern int16_t step_log_from[STEP_LOG_SLOTS];
extern int16_t step_log_to[STEP_LOG_SLOTS];
extern int16_t step_log_player[STEP_LOG_SLOTS];  // player zone after the step
extern uint8_t step_log_checkpoint[STEP_LOG_SLOTS];  // 1 on the last step of each stage
extern int32_t step_log_overflow;  // 1 once a step did not fit

// Logs one step (kept while there is room; counted either way).
void step_log_append(int32_t from, int32_t to, int32_t player_zone);
// Whether the position after the last step, with its player zone, equals the position at
// the end of an earlier stage.
bool step_log_repeats();

}  // namespace thread_a
