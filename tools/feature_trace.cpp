// Developer tool: runs the feature-space search on a level and shows what it saw: the
// packing plan and the passages as grids, a line every few passes over the feature cells
// (positions, cells, the best packing, deadlocks found by kind), and the board of the most
// packed position at the end.
//   feature_trace LEVELFILE [SECONDS] [-level N] [-config K] [-every PASSES] [-player-plan 0|1]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/clock.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "feature_search/feature_search.h"
#include "run/files/level_input.h"
#include "run/portfolio/solve_driver.h"

using namespace feature_search;

namespace {

// Ranks count from 0 while the marks start at '1': rank 0 prints '1', 8 prints '9', 9 prints 'a',
// 35 prints 'A' and 60 prints 'Z', the last of the 61 marks. Higher ranks all share '+'. The rank
// must not be negative, since it indexes the string directly; the fill-order grid tests for that
// before calling.
char rank_mark(int32_t r) {
  const char* marks = "123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return r < 61 ? marks[r] : '+';
}

// Walks the board row by row and asks show for one character per cell, passing the row-major
// index. Walls are drawn here from the floor map, so show is called only for cells that are not
// walls and needs no case for them. An empty title still prints its newline, leaving a blank line
// above the drawing.
template <typename Show>
void grid(const char* title, const level_facts& f, Show show) {
  std::printf("%s\n", title);
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t c = 0; c < board_width; ++c) {
      const int32_t cell = r * board_width + c;
      std::putchar(f.floor[static_cast<size_t>(cell)] == CELL_WALL ? '#' : show(cell));
    }
    std::putchar('\n');
  }
}

}  // namespace

// Returns 2 for a missing argument or a level that can't be loaded, 1 for a level that is rejected
// or has unequal boxes and goals, and 0 once the search has run, whether or not it solved the
// level.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: feature_trace LEVELFILE [SECONDS] [-level N] [-config K] [-every PASSES] [-player-plan 0|1]\n");
    return 2;
  }
  // -1 for player_plan means the option was not given, so 0 stays usable as a real setting.
  long seconds = 10, level = 0, config = 0, every = 50, player_plan = -1;
  for (int i = 2; i < argc; ++i) {
    // The ++i inside atol consumes the option's value, so the loop does not take it for the bare
    // number that sets the seconds.
    if (!std::strcmp(argv[i], "-level") && i + 1 < argc) level = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "-config") && i + 1 < argc) config = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "-every") && i + 1 < argc) every = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "-player-plan") && i + 1 < argc) player_plan = std::atol(argv[++i]);
    else seconds = std::atol(argv[i]);
  }
  if (!put_file_level(argv[1], level)) {
    std::fprintf(stderr, "feature_trace: no level %ld in %s\n", level, argv[1]);
    return 2;
  }
  const int32_t read = read_level();
  if (read != STATUS_OK && read != STATUS_TOO_MANY_BOXES) {
    std::printf("level rejected (status %d)\n", read);
    return 1;
  }
  wall_dead_ends();
  set_deadline_in_ms(seconds * 1000);
  level_facts facts;
  if (!read_level_facts(facts)) {
    std::printf("boxes and goals differ in number\n");
    return 1;
  }
  packing_plan plan;
  const int64_t t0 = clock_ms();
  search_config cfg = configuration(static_cast<int32_t>(config));
  // The override has to come before the plan is made, because the plan, the feature maps and the
  // search all take their settings from cfg.
  if (player_plan >= 0) cfg.plan_player_reach = static_cast<int32_t>(player_plan);
  make_packing_plan(facts, plan, cfg.plan_keeps_start != 0, cfg.plan_player_reach);
  std::printf("%d boxes; packing plan in %lld ms\n", facts.box_count(), static_cast<long long>(clock_ms() - t0));
  grid("fill order (1 first; '$' box, ':' dead for a lone box):", facts, [&](int32_t c) {
    // Rank is tested first, so a box standing on a ranked cell shows its rank and not '$'.
    if (plan.rank[static_cast<size_t>(c)] >= 0) return rank_mark(plan.rank[static_cast<size_t>(c)]);
    if (board[c] == CELL_BOX) return '$';
    return facts.live[static_cast<size_t>(c)] ? ' ' : ':';
  });
  feature_maps maps;
  build_feature_maps(facts, plan, cfg.plan_lookahead, maps);
  grid("passages ('=' passage cell):", facts, [&](int32_t c) {
    if (maps.passage[static_cast<size_t>(c)] >= 0) return '=';
    return plan.rank[static_cast<size_t>(c)] >= 0 ? '.' : ' ';
  });

  feature_space_search search(facts, plan, cfg, size_t{1900} << 20);
  int64_t passes = 0;
  // Set before run() so that the passes are reported as they happen. The lambda holds references
  // to passes, every and t0, which live in main and outlast the search.
  search.on_cycle = [&](const feature_space_search& s) {
    // With the default of 50, lines appear after passes 50, 100 and so on; a run of 49 passes
    // prints none.
    if (++passes % every != 0) return;
    const search_counts& k = s.counts();
    std::printf("%6.2f s  pass %lld: positions %llu, cells %u, best packing %d; dead: frozen %llu, unmatched %llu, corrals %llu\n",
                static_cast<double>(clock_ms() - t0) / 1000.0, static_cast<long long>(passes),
                static_cast<unsigned long long>(k.positions), k.cells, k.best_packing,
                static_cast<unsigned long long>(k.frozen), static_cast<unsigned long long>(k.unmatched),
                static_cast<unsigned long long>(k.corrals));
  };
  const int32_t status = search.run();
  const search_counts& k = search.counts();
  std::printf("%s after %.2f s: positions %llu, picks %llu, cells %u, passes %llu, best packing %d of %d\n",
              status == STATUS_SOLVED ? "solved" : status == STATUS_STOPPED ? "stopped" : "not solved",
              static_cast<double>(clock_ms() - t0) / 1000.0, static_cast<unsigned long long>(k.positions),
              static_cast<unsigned long long>(k.picks), k.cells, static_cast<unsigned long long>(k.cycles),
              k.best_packing, facts.box_count());
  // The most packed position stored, and its feature cell.
  const position_store& store = search.store();
  uint32_t best = 0;
  // Starting below zero lets position 0 win even with a packing of 0. The strict comparison keeps
  // the earliest position on a tie: packings 0, 2, 2 select position 1.
  int32_t best_packing = -1;
  for (uint32_t p = 0; p < store.size(); ++p) {
    const int32_t v = search.features_of_cell(store.header(p).cell).packing;
    if (v > best_packing) {
      best_packing = v;
      best = p;
    }
  }
  const feature_values v = search.features_of_cell(store.header(best).cell);
  std::printf("most packed position (packing %d, connectivity %d, rooms %d, out of plan %d, hotspots %d, weight %d):\n",
              v.packing, v.connectivity, v.rooms, v.out_of_plan, v.hotspots, store.header(best).weight);
  const uint16_t* boxes = store.boxes(best);
  grid("", facts, [&](int32_t c) {
    bool box = false;
    for (int32_t i = 0; i < facts.box_count(); ++i) box = box || boxes[i] == c;
    const bool goal = facts.goal_index[static_cast<size_t>(c)] >= 0;
    // The player is tested before the boxes and goals, as '+' has to combine player and goal in
    // one character.
    if (c == store.header(best).player) return goal ? '+' : '@';
    if (box) return goal ? '*' : '$';
    return goal ? '.' : ' ';
  });
  return 0;
}
