#pragma once
#include <cstdint>

#include "thread_a/common/search_result.h"

namespace thread_a {

// 1 once the level's start position has been proved dead.
extern int32_t forward_proved_dead;

// What the stages of the last phase 1 did, for the developer tools: the nodes each stage's
// target search held at its end and its result.
constexpr int32_t STAGE_RECORDS = 1000;
extern int32_t stage_count;
extern int32_t stage_nodes[STAGE_RECORDS];
extern search_result stage_result[STAGE_RECORDS];

// Thread A's fresh start: its working area cleared, its searches' counts and the side
// search's state zeroed.
void start_thread_a();

// Thread A's first phase: the level analysed, a plan from the core search, then stage
// after stage of the target search until no box is left. With stepping back in the
// configuration, a failed stage undoes the one before it, which commits another arrival.
// solved, queue_empty when the first core search found nothing or the start is dead, else
// the last failing search's result.
search_result phase_one();

// Writes the tables the target search reads for the next stage from the current problem
// and plan, and classifies the goals a macro push may not end on.
void write_stage_tables();

}  // namespace thread_a
