// Thread A's searches on given levels to fixed amounts of work, not time: the plan search
// to a node limit, phase 1 with its plan search, target passes and evaluations held to
// node limits and a budget of evaluations, and phase 2 from a fresh start to a node limit.
// Standard output holds only counts and outcomes, so two builds that keep the behaviour
// print the same bytes; the seconds each part took go to standard error.
//   thread_a_work [-core N] [-target N] [-restarts N] [-eval N] [-budget N] [-phase2 N]
//                 [-only plan|phase1|phase2] LEVEL...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/box_path_writer.h"
#include "analysis/position_analysis.h"
#include "base/clock.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "run/portfolio/solve_driver.h"
#include "thread_a/common/step_log.h"
#include "thread_a/forward_config.h"
#include "thread_a/phase_two/phase_two_search.h"
#include "thread_a/phase_two/phase_two_store.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/plan/core_store.h"
#include "thread_a/plan/plan_extraction.h"
#include "thread_a/plan/plan_search.h"
#include "thread_a/side/side_search_state.h"
#include "thread_a/stages/phase_one.h"
#include "thread_a/stages/target_search.h"
#include "thread_a/stages/target_store.h"

#include "bench_levels.h"

using namespace thread_a;

namespace {

// Defaults for a run without options. The core and phase2 limits go into global search limits just
// before the call that uses them; target, restarts, eval and budget go into the forward
// configuration once, in main.
struct limits {
  int32_t core = 20000;
  int32_t target = 1500;
  int32_t restarts = 1;
  int32_t eval = EVAL_NODE_LIMIT;
  int32_t budget = 2000;
  int32_t phase2 = 50000;
  std::string only;  // one part alone: plan, phase1 or phase2
};

// Runs on across all parts and levels without a reset, so two runs compare only with the same
// options and the same levels in the same order.
uint64_t checksum = 1469598103934665603ull;

// Feeds the value in as eight bytes, lowest first, using shifts, so the host's byte order plays no
// part. A status of -1 goes in as eight 0xff bytes. The multiplication wraps modulo 2^64, and the
// order of calls matters: 1 then 2 differs from 2 then 1.
void mix(int64_t value) {
  for (int32_t k = 0; k < 8; ++k) {
    checksum ^= static_cast<uint64_t>(value >> (8 * k)) & 0xff;
    checksum *= 1099511628211ull;
  }
}

int64_t started_ms;
void start_timing() { started_ms = clock_ms(); }
void report_time(const char* level, const char* part) {
  std::fprintf(stderr, "%s %s %.3f s\n", level, part,
               static_cast<double>(clock_ms() - started_ms) / 1000.0);
}

// Every part begins here, so it can run alone or after another part. The level must already be
// loaded, because reset_writer copies board and player_start. The deadline is an hour away
// (3,600,000 ms), so that the node limits end the work and not the clock.
void fresh_start() {
  prepare_searches();
  reset_writer();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  start_thread_a();
}

void plan_part(const char* name, const limits& l) {
  fresh_start();
  start_timing();
  // The analysis counts towards the plan's time. A refusal leaves before anything is mixed or
  // timed, so it shows only in the printed line.
  if (analyse_position(board, player_start) != 1) {
    std::printf("%s plan: analysis refuses\n", name);
    return;
  }
  // The limit is global: it is set for this one call and then put back, or later searches would
  // inherit it.
  core_node_limit = l.core;
  const int32_t status = static_cast<int32_t>(plan_search(0, 0));
  core_node_limit = CORE_NODE_LIMIT;
  report_time(name, "plan");
  mix(status);
  mix(core_node_count);
  mix(plan_kind);
  mix(plan_count);
  for (int32_t e = 0; e < plan_count; ++e) {
    mix(plan_cell[e]);
    mix(plan_sides[e]);
  }
  // path_length is printed but not mixed, so a change in it alone alters this line and not the
  // checksum.
  std::printf("%s plan: status %d nodes %d path %d plan %d x %d\n", name, status,
              core_node_count, path_length, plan_kind, plan_count);
}

void phase_one_part(const char* name, const limits& l) {
  fresh_start();
  start_timing();
  core_node_limit = l.core;
  const int32_t status = static_cast<int32_t>(phase_one());
  core_node_limit = CORE_NODE_LIMIT;
  report_time(name, "phase1");
  mix(status);
  mix(stage_count);
  mix(step_log_count);
  mix(core_node_count);
  mix(target_node_count);
  // The full count is mixed above; the second bound keeps the reads within the log's
  // STEP_LOG_SLOTS entries if the count is larger.
  for (int32_t i = 0; i < step_log_count && i < STEP_LOG_SLOTS; ++i) {
    mix(step_log_from[i]);
    mix(step_log_to[i]);
    mix(step_log_player[i]);
  }
  std::printf("%s phase1: status %d stages %d box moves %d core %d target %d side %d\n", name,
              status, stage_count, step_log_count, core_node_count, target_node_count,
              static_cast<int32_t>(side_search_state));
  for (int32_t s = 0; s < stage_count && s < STAGE_RECORDS; ++s) {
    mix(stage_nodes[s]);
    mix(static_cast<int32_t>(stage_result[s]));
    std::printf("%s   stage %d: nodes %d result %d\n", name, s, stage_nodes[s],
                static_cast<int32_t>(stage_result[s]));
  }
}

void phase_two_part(const char* name, const limits& l) {
  fresh_start();
  start_timing();
  phase_two_node_limit = l.phase2;
  const int32_t status = static_cast<int32_t>(phase_two());
  phase_two_node_limit = PHASE2_NODE_LIMIT;
  report_time(name, "phase2");
  mix(status);
  mix(bidi_node_count);
  mix(phase_two_fwd_stored);
  mix(phase_two_bwd_stored);
  // Only the length is mixed, not the letters. fresh_start emptied the text, so a search that
  // writes nothing gives 0.
  const size_t letters = std::strlen(solution_text);
  mix(static_cast<int64_t>(letters));
  std::printf("%s phase2: status %d nodes %d forward %d backward %d letters %zu\n", name, status,
              bidi_node_count, phase_two_fwd_stored, phase_two_bwd_stored, letters);
}

}  // namespace

int main(int argc, char** argv) {
  limits l;
  std::vector<std::string> levels;
  for (int i = 1; i < argc; ++i) {
    // Advances the loop's own i, so the number is not taken for a level path afterwards. An option
    // that comes last, with no number behind it, keeps its default.
    auto value = [&](int32_t& field) {
      if (i + 1 < argc) field = std::atoi(argv[++i]);
    };
    if (std::strcmp(argv[i], "-core") == 0) value(l.core);
    else if (std::strcmp(argv[i], "-target") == 0) value(l.target);
    else if (std::strcmp(argv[i], "-restarts") == 0) value(l.restarts);
    else if (std::strcmp(argv[i], "-eval") == 0) value(l.eval);
    else if (std::strcmp(argv[i], "-budget") == 0) value(l.budget);
    else if (std::strcmp(argv[i], "-phase2") == 0) value(l.phase2);
    else if (std::strcmp(argv[i], "-only") == 0 && i + 1 < argc) l.only = argv[++i];
    else levels.emplace_back(argv[i]);
  }
  if (reserve_working_areas() != 1) {
    std::printf("working areas: out of memory\n");
    return 1;
  }
  // Starts from the configuration in force, so the fields not set here keep their values.
  forward_config c = forward_configuration;
  c.target_node_limit = l.target;
  c.target_restarts = l.restarts;
  c.eval_node_limit = l.eval;
  c.eval_budget_plan = l.budget;
  use_forward_config(c);
  int32_t missing = 0;
  for (const std::string& path : levels) {
    const std::string text = read_bench_level(path);
    const char* name = path.c_str();
    // A level that fails is counted and skipped; the rest still run, and the exit code becomes 1.
    if (text.empty() || !load_bench_level(text)) {
      std::printf("%s: not read (status %d)\n", name, level_status);
      ++missing;
      continue;
    }
    if (l.only.empty() || l.only == "plan") plan_part(name, l);
    if (l.only.empty() || l.only == "phase1") phase_one_part(name, l);
    if (l.only.empty() || l.only == "phase2") phase_two_part(name, l);
  }
  std::printf("checksum %016llx\n", static_cast<unsigned long long>(checksum));
  release_working_areas();
  return missing == 0 ? 0 : 1;
}
