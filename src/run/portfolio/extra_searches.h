#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <vector>

// Searches beyond the pair: thread A in further configurations, or the feature-space search,
// each in a process of its own, because thread A's state is global. They are forked before
// the pair's threads start, so each begins from the level as read, and they wait until a
// core is free.

enum class search_kind : int32_t { thread_a, feature };

// What a search in a process of its own may hold: the size of the forward area, which a
// configuration of thread A fills as its copy and the feature-space search takes for its
// tables instead of both areas.
extern size_t extra_search_bytes;
struct search_entry {
  search_kind kind = search_kind::thread_a;
  int32_t config = 1;
};

// Forks one waiting search for each entry, in order (fewer when a fork fails); returns how
// many were made. Nothing runs until start_next_extra_search(); a started search calls
// `prepare`, when given, before it searches.
int32_t fork_searches(const std::vector<search_entry>& entries, void (*prepare)() = nullptr);

// Thread A's configurations 1 up to `count`.
int32_t fork_extra_searches(int32_t count, void (*prepare)() = nullptr);

// Lets the next waiting search begin; false when none is left.
bool start_next_extra_search();

// Reads what the searches have sent, without waiting: true once one of them has sent a
// solution, which extra_solution() then holds.
bool poll_extra_searches();

// The number of searches started and not yet ended.
int32_t extra_searches_running();

// The first solution a search sent, and its configuration (-1 while none has) and kind.
const std::string& extra_solution();
int32_t extra_solution_config();
search_kind extra_solution_kind();

// The resident memory of the running searches together, in bytes.
size_t extra_searches_resident_bytes();

// Ends every search: a started one is killed and waited for, so that its memory is back;
// a waiting one is told to end and left to be reaped by reap_unstarted_searches().
void end_extra_searches();

// Reaps the waiting searches that were told to end: those already gone, or with `wait`
// every one of them (each ends at once, holding nothing).
void reap_unstarted_searches(bool wait);
