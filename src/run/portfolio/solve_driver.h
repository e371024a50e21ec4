#pragma once
#include <cstddef>
#include <cstdint>

#include "base/run_state.h"

// Walls up free non-goal cells (other than the player's) with at most one open neighbour
// on `board`, until nothing changes.
void wall_dead_ends();

// Everything done on the accepted level before the threads start: dead ends walled, the
// level analysed, thread B's copies made, the writer reset, the goal zones found.
void prepare_searches();

// Searches at once: the pair of threads, and one further configuration of thread A for
// each core beyond the first, each in a process of its own; the last starts when a core
// comes free (thread B's, as a rule). At least the pair runs; 1 runs the pair alone.
extern int32_t search_cores;

// Runs both search threads, and the further configurations that search_cores allows, on
// the accepted level and leaves run_status.
int32_t solve();

// Set by a process that ends once the level's run has: a thread still in the middle of a
// step 150 ms past the limit is left running, and the run ends as given up without it. The process must then end without touching the working
// areas again (searches_left_running() says so).
extern bool leave_searches_at_limit;
bool searches_left_running();

// The resident memory of the run now: this process and every search started in a process
// of its own, together.
size_t run_resident_bytes();
// The most the run has held at once, as the polls saw it, and never less than the peak of
// this process or of a search process waited for.
size_t run_memory_peak();

// Called on the main thread at every poll (about ten times a second) while the searches
// run, when set: the live line at a terminal and a stop asked by a signal.
extern void (*driver_poll_hook)();

// Only some of the threads and no further configuration, for measuring one alone and for
// tests.
enum : int32_t { THREAD_A = 1, THREAD_B = 2, THREADS_BOTH = 3 };
int32_t solve_with(int32_t threads);
