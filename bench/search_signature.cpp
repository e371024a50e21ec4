// Search signature: runs each built search on a fixed set of levels, single-threaded and to
// fixed limits, and prints node counts, outcomes and one checksum over them. The checksum
// changes only when the behaviour of some search changes.
//   search_signature [LEVELDIR]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/solve_driver.h"
#include "thread_b/general_search.h"
#include "thread_b/goal_room_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

namespace {

// Levels that every search finishes within its own limits in well under a second each.
const char* const signature_levels[] = {
    "microban_036.txt", "microban_109.txt", "microban_137.txt", "microban_139.txt",
    "boxoban_medium_005.txt",
};

uint64_t checksum = 1469598103934665603ull;

void mix(int64_t value) {
  for (int32_t k = 0; k < 8; ++k) {
    checksum ^= static_cast<uint64_t>(value >> (8 * k)) & 0xff;
    checksum *= 1099511628211ull;
  }
}

bool load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::memset(level_text, 0, sizeof level_text);
  std::memcpy(level_text, s.data(), std::min<size_t>(s.size(), LEVEL_TEXT_BYTES));
  level_status = read_level();
  return true;
}

void thread_b_signature(const char* name) {
  prepare_searches();
  clear_reverse_arena();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  node_count = 0;
  int32_t status;
  if (goal_room_flag != 0 && goal_zone_count == 1) {
    room_mode = 1;
    status = goal_room_search();
  } else {
    room_mode = 0;
    status = general_search();
  }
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
    if (!load(dir + "/" + name)) {
      std::printf("%-26s missing\n", name);
      ++missing;
      continue;
    }
    if (level_status != STATUS_OK) {
      std::printf("%-26s level status %d\n", name, level_status);
      mix(level_status);
      continue;
    }
    thread_b_signature(name);
  }
  std::printf("signature %016llx\n", static_cast<unsigned long long>(checksum));
  release_working_areas();
  return missing == 0 ? 0 : 1;
}
