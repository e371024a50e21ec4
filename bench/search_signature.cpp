// Search signature: runs each built search on a fixed set of levels, single-threaded and to
// fixed limits, and prints node counts, outcomes and one checksum over them. The checksum
// changes only when the behaviour of some search changes.
//   search_signature [LEVELDIR]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/box_path_writer.h"
#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/replay_check.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/common/step_log.h"
#include "thread_a/phase_two/phase_two_search.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/side/side_setup.h"
#include "thread_a/side/side_steps.h"
#include "thread_a/side/side_store.h"
#include "thread_a/stages/phase_one.h"
#include "thread_b/general_search.h"
#include "thread_b/goal_room_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

#include "bench_levels.h"

using namespace thread_a;
using namespace thread_b;

namespace {

// Levels that every search finishes within its own limits in well under a second each.
const char* const signature_levels[] = {
    "microban_036.txt", "microban_109.txt", "microban_137.txt", "microban_139.txt",
    "boxoban_medium_005.txt", "sokoban_jr2_003.txt", "sokoban_jr2_010.txt",
    "sokoban_jr2_023.txt",
};

// The side search running alone, on levels of at most 20 boxes: it meets in a forward
// step, meets in a backward step after both sides have grown, and runs into its node limit.
const char* const side_search_levels[] = {
    "microban_139.txt", "microban_144.txt", "sokoban_jr2_003.txt",
};

// Phase 2 from a fresh start: it meets after a few thousand nodes, meets on 30 boxes (too
// many for the side search), and runs into its node limit.
const char* const phase_two_levels[] = {
    "microban_139.txt", "microban_144.txt", "sokoban_jr1_057.txt", "sokoban_jr2_003.txt",
};

// The core search stops here at the latest, far below its own limit.
constexpr int32_t SIGNATURE_CORE_NODES = 20000;
// The side search and phase 2 stop here at the latest, far below their own limits, after
// a second or two on the largest of their levels.
constexpr int32_t SIGNATURE_SIDE_NODES = 200000;
constexpr int32_t SIGNATURE_PHASE2_NODES = 100000;

uint64_t checksum = 1469598103934665603ull;

void mix(int64_t value) {
  for (int32_t k = 0; k < 8; ++k) {
    checksum ^= static_cast<uint64_t>(value >> (8 * k)) & 0xff;
    checksum *= 1099511628211ull;
  }
}

bool load(const std::string& path) {
  const std::string text = read_bench_level(path);
  if (text.empty()) return false;
  load_bench_level(text);
  return true;
}

// Thread B stores at most 26 boxes and does not search larger levels.
bool reverse_box_count_fits() { return movable_box_count <= STATE_BOXES; }

void thread_b_signature(const char* name) {
  prepare_searches();
  clear_reverse_arena();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  node_count = 0;
  thread_b::search_result result;
  if (goal_room_flag != 0 && goal_zone_count == 1) {
    room_mode = 1;
    result = goal_room_search();
  } else {
    room_mode = 0;
    result = general_search();
  }
  // The result's own number, as the checksum has always taken it.
  const int32_t status = static_cast<int32_t>(result);
  mix(status);
  mix(node_count);
  mix(step_count);
  for (int32_t i = 0; i < step_count && i < STEP_LIMIT; ++i) {
    mix(step_box_from[i]);
    mix(step_box_to[i]);
    mix(step_player[i]);
  }
  std::printf("%-26s %-14s status %2d  nodes %9d  steps %3d\n", name,
              room_mode ? "goal-room" : "general", status, node_count, step_count);
}

// Thread A's core search on the level as its phase 1 would start it.
void core_search_signature(const char* name) {
  prepare_searches();
  start_thread_a();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  if (analyse_position(board, player_start) != 1) {
    std::printf("%-26s %-14s analysis refuses\n", name, "core");
    return;
  }
  core_node_limit = SIGNATURE_CORE_NODES;
  // The checksum mixes the result's code, as it did when results were plain numbers.
  const int32_t status = static_cast<int32_t>(plan_search(0, 0));
  core_node_limit = CORE_NODE_LIMIT;
  mix(status);
  mix(core_node_count);
  mix(path_length);
  mix(plan_kind);
  mix(plan_count);
  for (int32_t e = 0; e < plan_count; ++e) {
    mix(plan_cell[e]);
    mix(plan_sides[e]);
    for (int32_t j = 0; j < box_count; ++j) mix(plan_row[e][j]);
  }
  std::printf("%-26s %-14s status %2d  nodes %9d  path %3d  plan %d x %d\n", name, "core",
              status, core_node_count, path_length, plan_kind, plan_count);
}

// Thread A's phase 1 alone: its stages, the box moves they commit and its result.
void phase_one_signature(const char* name) {
  prepare_searches();
  reset_writer();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  start_thread_a();
  const int32_t status = static_cast<int32_t>(phase_one());
  mix(status);
  mix(stage_count);
  mix(step_log_count);
  for (int32_t i = 0; i < step_log_count && i < STEP_LOG_SLOTS; ++i) {
    mix(step_log_from[i]);
    mix(step_log_to[i]);
    mix(step_log_player[i]);
  }
  std::printf("%-26s %-14s status %2d  stages %3d  box moves %4d\n", name, "phase 1", status,
              stage_count, step_log_count);
}

// The move string a search wrote, letter by letter, and whether it replays to a solved
// position. 1 when it replays.
int32_t mix_solution_text() {
  const size_t letters = std::strlen(solution_text);
  mix(static_cast<int64_t>(letters));
  for (size_t i = 0; i < letters; ++i) mix(solution_text[i]);
  const int32_t replays = letters > 0 ? replay_check() : 0;
  mix(replays);
  return replays;
}

const char* replay_note(int32_t status, int32_t replays) {
  return status == STATUS_SOLVED && replays != 1 ? "  does not replay" : "";
}

// The side search running alone, as thread A runs it after phase 1. It is set up on the level's start the
// way phase 1 sets it up before its first core search.
void side_search_signature(const char* name) {
  prepare_searches();
  reset_writer();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  start_thread_a();
  if (analyse_position(board, player_start) != 1) {
    std::printf("%-26s %-14s analysis refuses\n", name, "side search");
    return;
  }
  side_setup();
  if (side_search_state != SIDE_SEARCH_ACTIVE) {
    std::printf("%-26s %-14s not set up\n", name, "side search");
    return;
  }
  side_node_limit = SIGNATURE_SIDE_NODES;
  const int32_t status = static_cast<int32_t>(side_search_alone());
  side_node_limit = SIDE_NODE_LIMIT;
  const int32_t rounds = side_turns_taken;
  mix(status);
  mix(rounds);
  mix(bidi_node_count);
  mix(side_fwd_stored);
  mix(side_bwd_stored);
  mix(side_meeting);
  mix(side_meeting_root);
  const int32_t replays = mix_solution_text();
  std::printf("%-26s %-14s status %2d  nodes %9d  forward %7d  rounds %6d  letters %4zu%s\n",
              name, "side search", status, bidi_node_count, side_fwd_stored, rounds,
              std::strlen(solution_text), replay_note(status, replays));
}

// Thread A's phase 2 on a fresh start, with no committed stage: the start is its one
// forward root.
void phase_two_signature(const char* name) {
  prepare_searches();
  reset_writer();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  start_thread_a();
  phase_two_node_limit = SIGNATURE_PHASE2_NODES;
  const int32_t status = static_cast<int32_t>(phase_two());
  phase_two_node_limit = PHASE2_NODE_LIMIT;
  mix(status);
  mix(bidi_node_count);
  mix(phase_two_fwd_stored);
  mix(phase_two_bwd_stored);
  mix(phase_two_bwd_steps);
  mix(phase_two_fwd_steps);
  mix(phase_two_meeting_root);
  const int32_t replays = mix_solution_text();
  std::printf("%-26s %-14s status %2d  nodes %9d  forward %7d  steps %5d + %5d  letters %4zu%s\n",
              name, "phase 2", status, bidi_node_count, phase_two_fwd_stored,
              phase_two_bwd_steps, phase_two_fwd_steps, std::strlen(solution_text),
              replay_note(status, replays));
}

// Reads the level; false, with a line saying why, when it is missing or refused.
bool level_ready(const std::string& dir, const char* name, int32_t& missing) {
  if (!load(dir + "/" + name)) {
    std::printf("%-26s missing\n", name);
    ++missing;
    return false;
  }
  if (level_status != STATUS_OK) {
    std::printf("%-26s level status %d\n", name, level_status);
    mix(level_status);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir =
      argc > 1 ? std::string(argv[1]) : std::string(PUSHSOLVE_SOURCE_DIR) + "/bench/levels";
  if (reserve_working_areas() != 1) {
    std::printf("working areas: out of memory\n");
    return 1;
  }
  int32_t missing = 0;
  for (const char* name : signature_levels) {
    if (!level_ready(dir, name, missing)) continue;
    if (reverse_box_count_fits()) thread_b_signature(name);
    core_search_signature(name);
    // Phase 1 on this level runs every restart of a stage to its node limit: a minute.
    if (std::strcmp(name, "sokoban_jr2_010.txt") != 0) phase_one_signature(name);
  }
  for (const char* name : side_search_levels)
    if (level_ready(dir, name, missing)) side_search_signature(name);
  for (const char* name : phase_two_levels)
    if (level_ready(dir, name, missing)) phase_two_signature(name);
  std::printf("signature %016llx\n", static_cast<unsigned long long>(checksum));
  release_working_areas();
  return missing == 0 ? 0 : 1;
}
