// The optimiser alone on one level: the product's search finds a first solution (or -from
// gives one), then the optimiser improves it, and one line tells the numbers before and
// after and the time each took. For choosing and measuring the optimiser's methods on
// collections.
//   optimise_alone -in LEVELS [-level N] [-time S] [-optimize pushes|moves] [-from MOVES]
//                  [-memory MB] [-out FILE] [-methods MASK] [-threads T]
// -methods leaves methods out: 1 shortest walks, 2 session order, 4 listed vicinities,
// 8 unlisted vicinities, 16 the other metric's detour (31, every one, by default).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "base/clock.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "optimiser/solution_optimiser.h"
#include "run/files/level_input.h"
#include "run/portfolio/solve_driver.h"

int main(int argc, char** argv) {
  std::string in, from, out, goal_name = "pushes";
  long level = 0, seconds = 10, memory_mb = 1024, mask = 31, threads = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    if (a == "-in") in = v;
    else if (a == "-level") level = std::atol(v);
    else if (a == "-time") seconds = std::atol(v);
    else if (a == "-optimize") goal_name = v;
    else if (a == "-from") from = v;
    else if (a == "-memory") memory_mb = std::atol(v);
    else if (a == "-out") out = v;
    else if (a == "-methods") mask = std::strtol(v, nullptr, 0);
    else if (a == "-threads") threads = std::atol(v);
    else { std::fprintf(stderr, "unknown option %s\n", argv[i]); return 3; }
  }
  if (in.empty() || !put_file_level(in, level)) { std::fprintf(stderr, "no level read\n"); return 3; }
  const optimiser::metric goal = goal_name == "moves" ? optimiser::metric::moves : optimiser::metric::pushes;
  const int64_t started = clock_ms();
  std::string first;
  if (!from.empty()) {
    std::ifstream file(from);
    std::getline(file, first);
    level_status = read_level();
  } else {
    if (!reserve_working_areas()) { std::fprintf(stderr, "out of memory\n"); return 1; }
    time_limit = static_cast<int32_t>(seconds);
    level_status = read_level();
    if (solve() != STATUS_SOLVED) { std::printf("not solved\n"); return 1; }
    first = solution_text;
    release_working_areas();
  }
  const int64_t searched = clock_ms();
  optimiser::optimiser_methods methods;
  methods.shortest_walks = (mask & 1) != 0;
  methods.session_order = (mask & 2) != 0;
  methods.listed_vicinities = (mask & 4) != 0;
  methods.unlisted_vicinities = (mask & 8) != 0;
  methods.other_metric_detour = (mask & 16) != 0;
  optimiser::solution_optimiser opt(optimiser::copy_read_level(), goal, methods);
  if (!opt.start_from(first)) { std::printf("the first solution does not solve the level\n"); return 1; }
  optimiser::optimiser_limits limits;
  limits.deadline_ms = started + seconds * 1000;
  limits.memory_bytes = static_cast<size_t>(memory_mb) << 20;
  limits.threads = static_cast<int32_t>(threads);
  opt.run(limits);
  const int64_t ended = clock_ms();
  const optimiser::solution_numbers& a = opt.first_numbers();
  const optimiser::solution_numbers& b = opt.best_numbers();
  std::printf("first %lld/%lld best %lld/%lld search %.2f s optimise %.2f s passes %d vicinities %lld %s\n",
              static_cast<long long>(a.moves), static_cast<long long>(a.pushes), static_cast<long long>(b.moves),
              static_cast<long long>(b.pushes), (searched - started) / 1000.0, (ended - searched) / 1000.0,
              opt.passes(), static_cast<long long>(opt.vicinity_searches()), opt.settled() ? "settled" : "limit");
  if (!out.empty()) std::ofstream(out) << opt.best() << "\n";
  return 0;
}
