// The feature-space search alone on one level, to a time limit or a fixed amount of work:
// for measuring it on collections (through the collection runner's --solver) and for
// comparing builds at fixed work.
//   feature_search_alone -in LEVEL -out SOLUTION [-time S] [-level N] [-config K]
//                        [-nodes N] [-memory MB] [-v]
//                        [-features MASK] [-advisors MASK] [-newest 0|1] [-lookahead K]
//                        [-in-order 0|1] [-keep-start 0|1] [-player-plan 0|1]
//                        [-clear-way-above PERCENT] [-partial-plan 0|1|2]
// (the last nine change the chosen configuration, to measure a variant before it has a
// place in the table).
// The solution file gets the moves (replayed first) or nothing. With -v, standard error gets
// the search's counts; with -nodes, standard output gets them too, with a checksum, so two
// builds that keep the behaviour print the same bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/clock.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "feature_search/feature_search.h"
#include "run/files/level_input.h"
#include "run/portfolio/replay_check.h"
#include "run/portfolio/solve_driver.h"

namespace {

const char* status_name(int32_t s) {
  switch (s) {
    case STATUS_SOLVED: return "solved";
    case STATUS_STOPPED: return "stopped";
    case STATUS_NO_SOLUTION: return "not solved";
    default: return "rejected";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* in = nullptr;
  const char* out = nullptr;
  long seconds = 600, level = 0, config = 0, nodes = 0, memory_mb = 1900;
  long features = -1, advisors = -1, newest = -1, lookahead = -1, in_order = -1, keep_start = -1, player_plan = -1,
       clear_way_above = -1, partial_plan = -1, extra_off = -2, capped_above = -1,
       capped_stages = -1;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "-v") verbose = true;
    else if (v == nullptr) { std::fprintf(stderr, "%s needs a value\n", argv[i]); return 3; }
    else if (a == "-in") in = argv[++i];
    else if (a == "-out") out = argv[++i];
    else if (a == "-time") seconds = std::atol(argv[++i]);
    else if (a == "-level") level = std::atol(argv[++i]);
    else if (a == "-config") config = std::atol(argv[++i]);
    else if (a == "-nodes") nodes = std::atol(argv[++i]);
    else if (a == "-memory") memory_mb = std::atol(argv[++i]);
    else if (a == "-features") features = std::strtol(argv[++i], nullptr, 0);
    else if (a == "-advisors") advisors = std::strtol(argv[++i], nullptr, 0);
    else if (a == "-newest") newest = std::atol(argv[++i]);
    else if (a == "-lookahead") lookahead = std::atol(argv[++i]);
    else if (a == "-in-order") in_order = std::atol(argv[++i]);
    else if (a == "-keep-start") keep_start = std::atol(argv[++i]);
    else if (a == "-player-plan") player_plan = std::atol(argv[++i]);
    else if (a == "-clear-way-above") clear_way_above = std::atol(argv[++i]);
    else if (a == "-partial-plan") partial_plan = std::atol(argv[++i]);
    else if (a == "-extra-off-goals") extra_off = std::atol(argv[++i]);
    else if (a == "-capped-above") capped_above = std::atol(argv[++i]);
    else if (a == "-capped-stages") capped_stages = std::atol(argv[++i]);
    else ++i;  // options of the whole solver that do not apply here (-cores, -status)
  }
  if (in == nullptr || !put_file_level(in, level)) {
    std::fprintf(stderr, "feature_search_alone: no level (-in FILE [-level N])\n");
    return 3;
  }
  if (seconds <= 0) seconds = 600;
  const int64_t start = clock_ms();
  set_deadline_in_ms(seconds * 1000);
  const int32_t read = read_level();
  int32_t status = STATUS_BAD_LEVEL;
  feature_search::search_counts counts;
  solution_text[0] = '\0';
  // More boxes than the two threads take is no limit for this search.
  if (read == STATUS_OK || read == STATUS_TOO_MANY_BOXES) {
    wall_dead_ends();
    feature_search::search_config c = feature_search::configuration(static_cast<int32_t>(config));
    c.node_limit = nodes;
    if (features >= 0) c.features = static_cast<uint32_t>(features);
    if (advisors >= 0) c.advisors = static_cast<uint32_t>(advisors);
    if (newest >= 0) c.newest_first = static_cast<int32_t>(newest);
    if (lookahead >= 0) c.plan_lookahead = static_cast<int32_t>(lookahead);
    if (in_order >= 0) c.packing_in_order = static_cast<int32_t>(in_order);
    if (keep_start >= 0) c.plan_keeps_start = static_cast<int32_t>(keep_start);
    if (player_plan >= 0) c.plan_player_reach = static_cast<int32_t>(player_plan);
    if (clear_way_above >= 0) c.clear_way_above = static_cast<int32_t>(clear_way_above);
    if (partial_plan >= 0) c.partial_plan = static_cast<int32_t>(partial_plan);
    if (extra_off >= -1) c.extra_off_goals = static_cast<int32_t>(extra_off);
    if (capped_above >= 0) c.capped_above = static_cast<int32_t>(capped_above);
    if (capped_stages >= 0) c.capped_stages = static_cast<int32_t>(capped_stages);
    status = feature_search::solve_level(c, static_cast<size_t>(memory_mb) << 20, &counts);
    if (status == STATUS_SOLVED && replay_check() != 1) status = STATUS_REPLAY_FAILED;
  } else if (read == STATUS_UNSOLVABLE) {
    status = read;
  }
  const double secs = static_cast<double>(clock_ms() - start) / 1000.0;
  if (out != nullptr) {
    std::FILE* f = std::fopen(out, "w");
    if (f != nullptr) {
      if (status == STATUS_SOLVED) std::fprintf(f, "%s\n", solution_text);
      std::fclose(f);
    }
  }
  char line[512];
  std::snprintf(line, sizeof line,
                "%s: positions %llu, picks %llu, cells %u, cycles %llu, advised %llu, duplicates %llu, "
                "frozen %llu, unmatched %llu, corrals %llu of %llu, best packing %d",
                status_name(status), static_cast<unsigned long long>(counts.positions),
                static_cast<unsigned long long>(counts.picks), counts.cells,
                static_cast<unsigned long long>(counts.cycles), static_cast<unsigned long long>(counts.advised),
                static_cast<unsigned long long>(counts.duplicates), static_cast<unsigned long long>(counts.frozen),
                static_cast<unsigned long long>(counts.unmatched), static_cast<unsigned long long>(counts.corrals),
                static_cast<unsigned long long>(counts.corral_searches), counts.best_packing);
  if (verbose)
    std::fprintf(stderr, "%s; %.2f s, %.0f positions/s, %zu moves\n", line, secs,
                 secs > 0 ? static_cast<double>(counts.positions) / secs : 0.0, std::strlen(solution_text));
  if (nodes > 0) {
    uint64_t sum = 1469598103934665603ull;
    for (const char* p = line; *p; ++p) sum = (sum ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    for (const char* p = solution_text; *p; ++p) sum = (sum ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    std::printf("%s; checksum %016llx\n", line, static_cast<unsigned long long>(sum));
  }
  return 0;
}
