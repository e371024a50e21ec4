#include "thread_b/reverse_thread.h"

#include <cstring>

#include "analysis/goal_zones.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "thread_b/general_search.h"
#include "thread_b/goal_room_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"
#include "thread_b/search_result.h"

namespace thread_b {

namespace {

// Thread B's board as the driver prepared it, kept so that a second search can start
// from it after the goal-room search.
int32_t prepared_work_board[MAX_CELLS];

}  // namespace

void reverse_thread(int32_t start_analysis) {
  // A state stores at most STATE_BOXES box cells.
  if (reverse_box_count > STATE_BOXES) {
    reverse_status = STATUS_TOO_MANY_BOXES;
    return;
  }
  // The analysis proved the start dead; what it left behind is no position to search.
  if (start_analysis == 0) {
    reverse_status = STATUS_UNSOLVABLE;
    return;
  }
  clear_reverse_arena();
  search_result result;
  if (level_solved == 0 && goal_room_flag != 0 && goal_zone_count == 1) {
    std::memcpy(prepared_work_board, work_board, sizeof(int32_t) * MAX_CELLS);
    room_mode = 1;
    reverse_activity.store(ACTIVITY_GOAL_ROOM, std::memory_order_relaxed);
    result = goal_room_search();
    // The goal-room search can run dry where the general search would not (no box can
    // be dropped while the goals are filled): the general search gets the time that is
    // left.
    if (result == search_result::no_solution && !search_must_stop()) {
      std::memcpy(work_board, prepared_work_board, sizeof(int32_t) * MAX_CELLS);
      clear_reverse_arena();
      room_mode = 0;
      reverse_activity.store(ACTIVITY_GENERAL, std::memory_order_relaxed);
      result = general_search();
    }
  } else {
    room_mode = 0;
    reverse_activity.store(ACTIVITY_GENERAL, std::memory_order_relaxed);
    result = general_search();
  }
  reverse_status = thread_status(result);
  // Handing back the pages the tables touched takes a while on a long run: done here,
  // beside thread A handing back its own, rather than after both when the run ends.
  clear_reverse_arena();
}

}  // namespace thread_b
