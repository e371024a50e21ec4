#include "run/portfolio/solve_driver.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analysis/box_path_writer.h"
#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "base/resident_memory.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/extra_searches.h"
#include "run/portfolio/replay_check.h"
#include "run/portfolio/search_portfolio.h"
#include "thread_a/forward_config.h"
#include "thread_a/forward_thread.h"
#include "thread_b/general_search.h"
#include "thread_b/reverse_copies.h"
#include "thread_b/reverse_thread.h"

namespace {

// The analysis of the level as the driver ran it. When it finds the level dead it stops
// part way, and the outputs thread B would copy are partial or left from an earlier level.
int32_t level_analysis;

// Thread A rewrites the analysis outputs as soon as it runs, so thread B gets its own.
void copy_for_reverse_thread() {
  for (int32_t c = 0; c < MAX_CELLS; ++c) {
    thread_b::work_board[c] = phase_board[c];
    thread_b::pull_start_mask[c] =
        static_cast<int32_t>(static_cast<uint32_t>(start_cell_mask[c]));
    thread_b::push_goal_mask[c] = static_cast<int32_t>(static_cast<uint32_t>(goal_mask[c]));
  }
  thread_b::reverse_box_count = box_count;
  thread_b::reverse_player_start = player_start_zone;
  const int32_t n = box_count < 0 ? 0 : (box_count > MAX_BOXES ? MAX_BOXES : box_count);
  for (int32_t i = 0; i < n; ++i) {
    thread_b::goal_list[i] = goal_cells[i];
    thread_b::box_list[i] = box_start_cells[i];
    thread_b::start_box_list[i] = box_start_cells[i];
  }
}

bool either_status(int32_t status) {
  return forward_status.load() == status || reverse_status.load() == status;
}

constexpr int32_t POLL_MS = 100;
constexpr int32_t POLL_SLICES = 20;
// How long past its limit a run waits for a thread still in a step; the end of the process
// then takes a few milliseconds more.
constexpr int64_t LEAVE_AFTER_MS = 150;

bool searches_left = false;

// The memory of the run now, this process and every search started in one of its own, and
// the most it has come to at one poll.
size_t memory_peak = 0;

void note_run_memory() {
  const size_t now = run_resident_bytes();
  if (now > memory_peak) memory_peak = now;
}

bool threads_running() {
  return forward_status.load() == STATUS_OK || reverse_status.load() == STATUS_OK;
}

int32_t pair_running() {
  return (forward_status.load() == STATUS_OK ? 1 : 0) + (reverse_status.load() == STATUS_OK ? 1 : 0);
}

bool searches_running() { return threads_running() || extra_searches_running() > 0; }

// Turns thread B's step list into the move string.
void write_step_list() {
  using namespace thread_b;
  reset_writer();
  const int32_t n = step_count < STEP_LIMIT ? step_count : STEP_LIMIT;
  for (int32_t i = 0; i < n; ++i) write_box_move(step_box_to[i], step_player[i], step_box_from[i]);
}

// Where the solution to be checked comes from.
enum class solver { thread_a, thread_b, extra };

// Puts the solution of `from` in solution_text; thread A's was saved in `forward_text`.
void load_solution(solver from, const std::string& forward_text) {
  std::string text;
  switch (from) {
    case solver::thread_a: text = forward_text; break;
    case solver::thread_b: write_step_list(); return;
    case solver::extra: text = extra_solution(); break;
  }
  const size_t n = text.size() < MAX_SOLUTION_LETTERS ? text.size() : MAX_SOLUTION_LETTERS;
  std::memcpy(solution_text, text.data(), n);
  solution_text[n] = '\0';
}


}  // namespace

// Walls up floor cells with at most one open neighbour until nothing changes: a box never
// enters such a cell usefully and the player never needs to.
void wall_dead_ends() {
  bool changed = true;
  while (changed) {
    changed = false;
    for (int32_t c = 0; c < cell_count; ++c) {
      if (board[c] != CELL_FLOOR || goal_map[c] != 0 || c == player_start) continue;
      int32_t open = 0;
      for (int32_t d = 0; d < 4; ++d) {
        const int32_t n = c + dir_offset[d];
        // The outer ring is wall on an accepted level; a cell beyond the grid counts as wall.
        if (n >= 0 && n < cell_count && board[n] != CELL_WALL) ++open;
      }
      if (open <= 1) {
        board[c] = CELL_WALL;
        changed = true;
      }
    }
  }
}

void prepare_searches() {
  wall_dead_ends();
  level_analysis = analyse_position(board, player_start);  // thread A repeats it
  copy_for_reverse_thread();
  reset_writer();
  find_goal_zones();
}

int32_t search_cores = 2;

void (*driver_poll_hook)() = nullptr;

bool leave_searches_at_limit = false;

bool searches_left_running() { return searches_left; }

size_t run_resident_bytes() { return resident_bytes() + extra_searches_resident_bytes(); }

size_t run_memory_peak() {
  // A process's own peak may fall between two polls, and so may a search's in a process of
  // its own, which counts once it has been waited for.
  size_t most = memory_peak;
  for (const size_t one : {peak_resident_bytes(), peak_child_resident_bytes()})
    if (one > most) most = one;
  return most;
}


namespace {

// A level of more boxes than the pair takes: the feature-space search alone, in a
// configuration of its own on every core, each in a process of its own.
int32_t run_feature_searches(int32_t cores) {
  forward_status = 0;
  reverse_status = 0;
  set_deadline_in_ms(int64_t{time_limit} * 1000);
  fork_searches(feature_portfolio(cores > 1 ? cores : 1), wall_dead_ends);
  wall_dead_ends();
  reset_writer();
  while (start_next_extra_search()) {
  }
  auto must_end = [&] {
    return poll_extra_searches() || stop_flag.load() != STOP_NONE || clock_ms() >= deadline_ms;
  };
  while (extra_searches_running() > 0) {
    note_run_memory();
    if (driver_poll_hook) driver_poll_hook();
    if (must_end()) break;
    for (int32_t slice = 0; slice < POLL_SLICES && extra_searches_running() > 0 && !poll_extra_searches(); ++slice)
      std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS / POLL_SLICES));
  }
  end_extra_searches();
  stop_flag = STOP_NONE;
  if (extra_solution_config() < 0) {
    run_status = STATUS_NO_SOLUTION;
    return run_status;
  }
  load_solution(solver::extra, std::string());
  run_status = replay_check() == 1 ? STATUS_SOLVED : STATUS_REPLAY_FAILED;
  return run_status;
}

int32_t run_searches(int32_t threads, bool with_extras) {
  stop_flag = STOP_NONE;
  thread_b::node_count = 0;
  if (level_status == STATUS_TOO_MANY_BOXES && with_extras) return run_feature_searches(search_cores);
  if (level_status != STATUS_OK) {
    run_status = level_status;
    return run_status;
  }
  forward_status = 0;
  reverse_status = 0;
  set_deadline_in_ms(int64_t{time_limit} * 1000);

  // A level read as solved needs no move, so neither thread runs: thread A would end at
  // once, and thread B, searching from the goals, may hand back a detour or, with every box
  // frozen on its goal, call the start dead.
  if (level_solved == 1) {
    reset_writer();
    run_status = replay_check() == 1 ? STATUS_SOLVED : STATUS_REPLAY_FAILED;
    return run_status;
  }

  // The further configurations are forked now, while this process has one thread, and
  // wait; each starts when a core is free: at once beyond the pair's two, later when a
  // search ends without a solution. One for each core beyond the first: the last to start
  // takes thread B's core when it ends.
  // A fork costs a level solved in moments about a millisecond, most of it in the pages
  // this process has written and must then copy on its next write: so it comes before the
  // preparation, which each search does again for itself.
  const int32_t cores = with_extras ? search_cores : 0;
  fork_searches(search_portfolio(cores > 1 ? cores - 1 : 0, movable_box_count), prepare_searches);
  prepare_searches();
  bool extra_first = false;  // a further configuration solved before the pair did
  // The one further search that may start beside a busy pair, once thread A's phase 1 has
  // failed: while none has started yet, the first waiting is the feature-space search. The
  // pair then shares its cores with it; on the development levels of that size, none that
  // the pair solved took longer for it.
  bool early_join = cores > 1 && feature_joins_on_phase_two(movable_box_count);
  const int64_t join_after_ms = feature_join_after_ms(movable_box_count);
  const int64_t begun_ms = clock_ms();

  // A status of 1 is stored before each thread starts, so the poll cannot end early. A
  // thread left out counts as one that ended without a solution.
  std::thread forward, reverse;
  forward_status = (threads & THREAD_A) != 0 ? STATUS_OK : STATUS_NO_SOLUTION;
  if ((threads & THREAD_A) != 0) forward = std::thread(thread_a::forward_thread);
  reverse_status = (threads & THREAD_B) != 0 ? STATUS_OK : STATUS_NO_SOLUTION;
  if ((threads & THREAD_B) != 0) reverse = std::thread(thread_b::reverse_thread, level_analysis);

  auto solved = [&] {
    if (poll_extra_searches() && !either_status(STATUS_SOLVED)) extra_first = true;
    return either_status(STATUS_SOLVED) || extra_solution_config() >= 0;
  };
  // A stop asked from outside (a signal) ends the searches in processes of their own too.
  auto must_end = [&] {
    return solved() || reverse_status.load() == STATUS_UNSOLVABLE ||
           stop_flag.load() != STOP_NONE || clock_ms() >= deadline_ms;
  };
  while (searches_running()) {
    note_run_memory();
    if (driver_poll_hook) driver_poll_hook();
    if (must_end()) {
      stop_flag = STOP_NOW;
      end_extra_searches();
      // A thread deep in one step (a page of 2 MB the kernel must first make room for, a
      // node expansion on a large board) need not hold up the end of a run past its limit.
      if (leave_searches_at_limit && !solved() && clock_ms() >= deadline_ms + LEAVE_AFTER_MS) {
        searches_left = true;
        break;
      }
    } else {
      while (pair_running() + extra_searches_running() < cores && start_next_extra_search()) early_join = false;
      if (early_join && forward_status.load() == STATUS_OK &&
          (forward_activity.load() % ACTIVITY_STAGE == ACTIVITY_PHASE_TWO ||
           (join_after_ms >= 0 && clock_ms() >= begun_ms + join_after_ms))) {
        early_join = false;
        start_next_extra_search();
      }
    }
    // The 100 ms between polls is slept in short slices, so that a solution or the end of
    // the searches is acted on at once instead of up to a tenth of a second later.
    for (int32_t slice = 0; slice < POLL_SLICES && searches_running() && !solved(); ++slice)
      std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS / POLL_SLICES));
  }
  if (searches_left) {
    // They run on until the process ends, which the caller does next.
    if (forward.joinable()) forward.detach();
    if (reverse.joinable()) reverse.detach();
    stop_flag = STOP_NONE;
    run_status = STATUS_GAVE_UP;
    return run_status;
  }
  // Both statuses are final; nothing may run on a working area once it is released.
  if (forward.joinable()) forward.join();
  if (reverse.joinable()) reverse.join();
  end_extra_searches();

  // The solutions in the order they came (thread A's before thread B's, as the pair's race
  // has always taken them); the first that passes the replay check is the one written.
  std::vector<solver> found;
  if (extra_first) found.push_back(solver::extra);
  if (forward_status.load() == STATUS_SOLVED) found.push_back(solver::thread_a);
  if (reverse_status.load() == STATUS_SOLVED) found.push_back(solver::thread_b);
  if (!extra_first && extra_solution_config() >= 0) found.push_back(solver::extra);
  stop_flag = STOP_NONE;
  if (!found.empty()) {
    const std::string forward_text = solution_text;  // thread A has written solution_text
    run_status = STATUS_REPLAY_FAILED;
    for (const solver from : found) {
      load_solution(from, forward_text);
      if (replay_check() == 1) {
        run_status = STATUS_SOLVED;
        break;
      }
    }
    return run_status;
  }
  if (reverse_status.load() == STATUS_UNSOLVABLE) {
    run_status = STATUS_UNSOLVABLE;
  } else if (either_status(STATUS_GAVE_UP)) {
    run_status = STATUS_GAVE_UP;
  } else {
    run_status = STATUS_NO_SOLUTION;
  }
  return run_status;
}

}  // namespace

int32_t solve() { return run_searches(THREADS_BOTH, true); }

int32_t solve_with(int32_t threads) { return run_searches(threads, false); }
