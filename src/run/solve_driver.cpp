/*
 * Holds the run's shared flags and limits; solve copies level_status into run_status and starts no
 * thread.
 */
#include "run/solve_driver.h"
#include "board/board_model.h"
// STUB
std::atomic<int32_t> stop_flag;
std::atomic<int32_t> forward_status;
std::atomic<int32_t> reverse_status;
int64_t deadline;
int32_t run_status;
int32_t time_limit;
int32_t solve() { run_status = level_status; return run_status; }
void forward_thread() {}
void reverse_thread() {}
