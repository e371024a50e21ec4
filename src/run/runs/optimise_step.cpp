#include "run/runs/optimise_step.h"

#include <new>

#include "base/clock.h"
#include "base/memory_room.h"
#include "base/messages.h"
#include "base/move_string.h"
#include "base/resident_memory.h"
#include "base/run_state.h"
#include "base/working_areas.h"
#include "optimiser/level_copy.h"
#include "run/runs/live_line.h"
#include "run/runs/search_count.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/stop_signals.h"

size_t optimiser_memory_bytes(size_t share) {
  const memory_room room = read_memory_room();
  const size_t free_now = smaller_bound(room.free_bytes, room.cgroup_bytes);
  if (share == 0) share = free_now;
  if (free_now > 0 && free_now < share) share = free_now;
  // Under an address-space limit the working areas stay mapped: the optimiser's tables
  // take what is left beside them, and its threads' stacks.
  const size_t slack = address_slack_bytes(search_cores);
  if (room.address_bytes > 0) share = smaller_bound(share, room.address_bytes > slack ? room.address_bytes - slack : 1);
  // A vicinity search that fills more than this runs for minutes before it fills it, longer
  // than a run gives a level; and a machine's whole memory is no one process's to take.
  constexpr size_t MOST_BYTES = size_t{4} << 30;
  if (share > MOST_BYTES) share = MOST_BYTES;
  return share > 0 ? share : optimiser::optimiser_limits{}.memory_bytes;
}

optimise_report optimise_solution_text(const optimise_plan& plan, const std::string& source) {
  optimise_report report;
  report.source = source;
  const int64_t started_us = clock_us();
  // The search has ended: the pages it wrote go back now, so that the memory free counts
  // them and the optimiser may have them. The next search finds its areas cleared, as it
  // would clear them itself.
  if (arenas_ready && forward_arena) clear_area(forward_arena, forward_arena_bytes);
  if (arenas_ready && reverse_arena) clear_area(reverse_arena, reverse_arena_bytes);
  const std::string first = solution_text;
  optimiser::solution_optimiser optimiser(optimiser::copy_read_level(), plan.goal);
  if (!optimiser.start_from(first)) return report;
  report.ran = true;
  report.first = optimiser.first_numbers();

  optimiser::optimiser_limits limits;
  limits.deadline_ms = plan.deadline_ms;
  limits.memory_bytes = optimiser_memory_bytes(plan.memory_share);
  // The cores the searches had are the optimiser's now: a vicinity search on each.
  limits.threads = search_cores > 1 ? search_cores : 1;
  limits.must_stop = [&] {
    const optimiser::solution_numbers& best = optimiser.best_numbers();
    live_line_optimising(best.moves, best.pushes);
    return stop_signal() != 0 || stop_flag.load() != STOP_NONE;
  };
  try {
    optimiser.run(limits);
  } catch (const std::bad_alloc&) {
    // The best kept so far still stands: it is checked below like any other.
  }
  report.out_of_time = clock_ms() >= plan.deadline_ms;
  report.passes = optimiser.passes();
  report.settled = optimiser.settled();
  report.written = optimiser.best_numbers();

  // The optimiser replays on its own copy of the level; what is written must pass the
  // product's own check on the level as read.
  if (optimiser.best() != first && !put_solution_text(optimiser.best())) {
    report.replay_failed = true;
    report.written = report.first;
    put_solution_text(first);
  }
  report.elapsed_us = clock_us() - started_us;
  return report;
}

namespace {

std::string started_from(const optimise_report& report) {
  return "optimised from " + counted(report.first.moves, "move", "moves") + ", " +
         counted(report.first.pushes, "push", "pushes") + " (" + report.source + ")";
}

std::string failure(const optimise_report& report) {
  return report.replay_failed ? "; the optimised solution failed the replay check, so the first is written" : "";
}

}  // namespace

std::string optimised_line(const optimise_report& report) {
  const char* ended = report.settled       ? "settled"
                      : report.out_of_time ? "stopped at the time limit"
                                           : "stopped before settling";
  return started_from(report) + " in " + seconds_text(report.elapsed_us) + ": " +
         counted(report.passes, "pass", "passes") + ", " + ended + failure(report);
}

std::string optimised_note(const optimise_report& report) { return started_from(report) + failure(report); }
