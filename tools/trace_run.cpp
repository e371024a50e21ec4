// Developer tool: runs one level like the solver does and prints how each search ended.
//   trace_run LEVELFILE [SECONDS] [a|b|both] [CONFIG]
// The third argument runs thread A alone, thread B alone, or both (the default); the fourth
// picks thread A's configuration (0 when absent).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/goal_zones.h"
#include "base/move_string.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_store.h"
#include "thread_a/stages/phase_one.h"
#include "thread_b/general_search.h"
#include "thread_b/goal_room_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

#include "level_file.h"

using namespace thread_a;
using namespace thread_b;

int main(int argc, char** argv) {
  int32_t threads = THREADS_BOTH;
  if (argc > 3) {
    if (std::strcmp(argv[3], "a") == 0) {
      threads = THREAD_A;
    } else if (std::strcmp(argv[3], "b") == 0) {
      threads = THREAD_B;
    } else if (std::strcmp(argv[3], "both") != 0) {
      // An unknown thread choice is turned into a usage error: with argc at 0 the configuration
      // step is skipped and the argc < 2 test below prints the usage text.
      argc = 0;
    }
  }
  if (argc > 4) select_forward_config(std::atoi(argv[4]));
  if (argc < 2) {
    std::fprintf(stderr, "usage: trace_run LEVELFILE [SECONDS] [a|b|both] [CONFIG]\n");
    return 2;
  }
  if (!read_level_file(argv[1])) return 2;
  // Without a SECONDS argument the limit is 60. atoi gives 0 for text that does not start with a
  // number.
  time_limit = argc > 2 ? std::atoi(argv[2]) : 60;
  if (reserve_working_areas() != 1) {
    std::printf("working areas: out of memory\n");
    return 1;
  }
  // The status is not tested here: the run goes on to solve_with, and the value is printed with
  // the rest of the report.
  level_status = read_level();
  const auto start = std::chrono::steady_clock::now();
  solve_with(threads);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("level_status %d  boxes %d  goal_zones %d  goal_room_flag %d  room_mode %d\n",
              level_status, reverse_box_count, goal_zone_count, goal_room_flag, room_mode);
  // The two statuses are read with load() because an atomic object cannot itself be passed to
  // printf.
  std::printf("forward_status %d  reverse_status %d  run_status %d  %.2f s\n",
              forward_status.load(), reverse_status.load(), run_status, seconds);
  std::printf("thread B: nodes %d (past the start-side budget: %s; node limit %d)  steps %d",
              node_count, node_count > FORWARD_PHASE_NODES ? "yes" : "no", NODE_LIMIT,
              step_count);
  if (room_mode == 1) std::printf("  room chain %d", chain_len);
  // How the search met is printed only for a solved run outside room mode; a null meet_node is
  // reported as a goal root.
  if (room_mode == 0 && reverse_status.load() == STATUS_SOLVED)
    std::printf("  met %s", meet_node != nullptr ? "on the goal side" : "a goal root");
  std::printf("\nthread A: stages %d  committed box moves %d", stage_count, step_log_count);
  if (stage_count > 0) {
    std::printf("\n  target-search nodes per stage (result):");
    // Records are read only up to STAGE_RECORDS, while stage_count may be higher. The line above
    // prints the full count, so the list can be shorter than the number of stages.
    for (int32_t s = 0; s < stage_count && s < STAGE_RECORDS; ++s)
      std::printf(" %d(%d)", stage_nodes[s], static_cast<int32_t>(stage_result[s]));
  }
  std::printf("\nside search: state %d  nodes forward %d backward %d  turns %d",
              side_search_state, side_fwd_stored, side_bwd_stored, side_turns_taken);
  static const char* const meetings[] = {"no meeting", "met at a forward root of an update",
                                         "met in a backward step", "met in a forward step"};
  // The range test keeps the index inside the four texts. Any value but 0 counts as a meeting for
  // the next line, so a value outside the table still prints its root.
  if (side_meeting >= 0 && side_meeting <= 3) std::printf("  %s", meetings[side_meeting]);
  if (side_meeting != 0) std::printf(" (forward root after %d logged steps)", side_meeting_root);
  std::printf("\nphase 2: nodes forward %d backward %d", phase_two_fwd_stored,
              phase_two_bwd_stored);
  // Here a negative root means no meeting, and 0 is a real answer: the root before any logged
  // step.
  if (phase_two_meeting_root >= 0)
    std::printf("  met from the forward root after %d logged steps", phase_two_meeting_root);
  std::printf("\nletters %zu\n", std::strlen(solution_text));
  // Released only after the report, which still reads what the searches left behind.
  release_working_areas();
  return 0;
}
