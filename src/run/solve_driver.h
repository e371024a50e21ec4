#pragma once
#include <atomic>
#include <cstdint>

enum : int32_t { STOP_NONE = 0, STOP_NOW = 2 };

// Shared between the threads while they run: written whole, read whole.
extern std::atomic<int32_t> stop_flag;
extern std::atomic<int32_t> forward_status;
extern std::atomic<int32_t> reverse_status;

extern int64_t deadline;
extern int32_t run_status;
extern int32_t time_limit;

// Walls up free non-goal cells (other than the player's) with at most one open neighbour
// on `board`, until nothing changes.
void wall_dead_ends();

// Everything done on the accepted level before the threads start: dead ends walled, the
// level analysed, thread B's copies made, the writer reset, the goal zones found.
void prepare_searches();

// Runs both search threads on the accepted level and leaves run_status.
int32_t solve();
void forward_thread();
void reverse_thread();
