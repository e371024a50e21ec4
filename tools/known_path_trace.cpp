// Developer tool: follows a known solution through the feature-space search's eyes, to see
// what keeps the search off a path that is known to work.
//   known_path_trace LEVELFILE SOLUTION [-level N|all] [-time S] [-nodes N] [-config K]
//                    [-memory MB] [-jobs J] [-features MASK] [-advisors MASK] [-newest 0|1] [-lookahead K]
//                    [-in-order 0|1] [-keep-start 0|1] [-player-plan K] [-clear-way-above PERCENT]
//                    [-partial-plan 0|1|2]
// SOLUTION is a file with one line of moves, or a solutions file whose entries are matched
// to the collection's levels by their boards (as -from does); the options after -jobs change
// the chosen configuration as feature_search_alone's do.
//
// For one level: the known moves grouped into the search's box moves (pushes of one box in a
// row are one move), and for each the position's feature values and packed prefix, the
// verdict of every test the search puts a child to, whether its move generation makes the
// move and which advisors propose it, the move's weight (0 advised, 1 otherwise) and the
// path's weight so far, and whether the search's store holds the position. Then the search
// itself runs for the given time (as feature_search_alone runs it; the probes use a search
// object of their own), and one line names the first cause that kept it off the path.
// Cells are (row, column) of the board as read, counted from 0.
//
// With -level all, every level that the solutions file solves, each in a child process (J at
// a time), one line each and then a table: cause -> levels.
//
// The first cause, tested in this order, where d is the deepest box move whose position the
// store holds and d + 1 the first the search missed beyond it:
//   solved                        the search solved the level;
//   detector:KIND at move k       a test rejects the known child of move k (dead_cell, frozen,
//   not generated at move k       matching, corral), or the move generation does not make
//                                 move k: the search can never walk this path, so this comes
//                                 first, at the earliest k;
//   plan order wrong from goal k  the known position after move d + 1 holds final boxes on
//                                 goals that the plan's packed prefix does not count, its
//                                 goal k (from 1) still empty: the packing feature stalls
//                                 on the path (only with the in-order packing feature; with
//                                 a partial order of the goals, "at move d + 1": a final box
//                                 on a goal whose predecessor is still empty);
//   weight W                      move d + 1 would be made at weight W (the stored weight of
//                                 the position after move d, plus the move's), heavier than
//                                 any stored position made from that position's cell: the
//                                 search worked that cell, but never at that weight;
//   slow                          stopped by time, fewer than SLOW_RATE positions stored a
//                                 second of the processor's time (not the clock's: on a
//                                 loaded machine the clock's says more of the load);
//   cut off at move k of m        stopped by time, memory or -nodes with move k still open;
//   exhausted at move k of m      every move made, and move k still not.
// The plan's stall comes before the weight because it is the usual reason why no advisor
// points along the path; speed and time come last, as the causes that more time would cure.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "feature_search/feature_search.h"
#include "feature_search/searches_in_turns.h"
#include "run/files/collection_levels.h"
#include "run/files/level_input.h"
#include "run/portfolio/solve_driver.h"
#include "run/files/starting_solutions.h"

using namespace feature_search;

namespace {

// A quarter of the slowest rate that feature_search_bench measures (13 k/s): below it a
// level spends its time on something else than positions.
constexpr double SLOW_RATE = 5000;

struct trace_options {
  std::string level_file;
  std::string solution;
  long level = 0;  // 0: the file's only level
  bool all = false;
  long seconds = 10;
  long config = 0;
  long memory_mb = 1900;
  long nodes = 0;
  long jobs = 1;
  long features = -1, advisors = -1, newest = -1, lookahead = -1, in_order = -1, keep_start = -1,
       player_plan = -1, clear_way_above = -1, partial_plan = -1;
};

search_config chosen_config(const trace_options& o) {
  search_config c = configuration(static_cast<int32_t>(o.config));
  c.node_limit = o.nodes;
  if (o.features >= 0) c.features = static_cast<uint32_t>(o.features);
  if (o.advisors >= 0) c.advisors = static_cast<uint32_t>(o.advisors);
  if (o.newest >= 0) c.newest_first = static_cast<int32_t>(o.newest);
  if (o.lookahead >= 0) c.plan_lookahead = static_cast<int32_t>(o.lookahead);
  if (o.in_order >= 0) c.packing_in_order = static_cast<int32_t>(o.in_order);
  if (o.keep_start >= 0) c.plan_keeps_start = static_cast<int32_t>(o.keep_start);
  if (o.player_plan >= 0) c.plan_player_reach = static_cast<int32_t>(o.player_plan);
  if (o.clear_way_above >= 0) c.clear_way_above = static_cast<int32_t>(o.clear_way_above);
  if (o.partial_plan >= 0) c.partial_plan = static_cast<int32_t>(o.partial_plan);
  return c;
}

// One box move of the known solution, with the player's cell after its last push.
struct known_move {
  int32_t from;
  int32_t to;
  int32_t player;
  int32_t pushes;
};

// A level's cause, its kind (the cause without its numbers) for the table, and its line.
struct level_result {
  std::string kind;
  std::string cause;
  std::string line;
};

std::string cell_name(int32_t c) {
  return "(" + std::to_string(c / board_width) + "," + std::to_string(c % board_width) + ")";
}

// The known moves, replayed on the level codes as read, as the search's box moves. "" or why
// they cannot be.
std::string group_box_moves(const std::string& moves, const level_facts& f, std::vector<known_move>& out) {
  std::vector<int32_t> grid(level_cells, level_cells + cell_count);
  int32_t p = replay_start;
  known_move current{-1, -1, -1, 0};
  for (const char letter : moves) {
    const int32_t code = move_letter_code(letter);
    if (code < 0) return "a letter that is no move";
    const int32_t q = p + dir_offset[code & 3];
    if (q < 0 || q >= cell_count || grid[q] == CELL_WALL) return "a walk into a wall";
    if (grid[q] & CELL_BOX) {
      const int32_t t = q + dir_offset[code & 3];
      if (t < 0 || t >= cell_count || (grid[t] & (CELL_BOX | CELL_WALL))) return "a blocked push";
      if (f.floor[static_cast<size_t>(q)] == CELL_WALL) return "a push of a box the reader froze";
      if (current.from >= 0 && current.to != q) {
        out.push_back(current);
        current.from = -1;
      }
      if (current.from < 0) current = known_move{q, t, q, 0};
      current.to = t;
      current.player = q;
      ++current.pushes;
      grid[q] -= CELL_BOX;
      grid[t] += CELL_BOX;
    }
    p = q;
  }
  if (current.from >= 0) out.push_back(current);
  return "";
}

// The player's zone on the floor with these boxes, as the search names it.
int32_t zone_of(const level_facts& f, const std::vector<uint16_t>& boxes, int32_t player) {
  std::vector<int32_t> b(f.floor);
  std::vector<int32_t> mark(static_cast<size_t>(f.cells));
  for (const uint16_t c : boxes) b[c] = CELL_BOX;
  int32_t zone = 0;
  floor_regions(f, b.data(), player, mark, &zone);
  return zone;
}

std::string advisor_names(uint32_t bits) {
  std::string s;
  const char* names[7] = {"packing", "connectivity", "rooms", "out_of_plan", "clear_way", "hotspot", "opener"};
  for (int32_t i = 0; i < 7; ++i)
    if (bits & (1u << i)) s += (s.empty() ? "" : "+") + std::string(names[i]);
  return s.empty() ? "-" : s;
}

// The trace of one level read into the board model's globals; with `detail`, a line per box
// move on standard output.
level_result trace_level(const std::string& moves, const trace_options& o, bool detail) {
  level_result r;
  auto ends = [&](const std::string& kind, const std::string& cause) {
    r.kind = kind;
    r.cause = r.line = cause;
    return r;
  };
  wall_dead_ends();
  level_facts facts;
  if (!read_level_facts(facts)) return ends("level rejected", "level rejected: boxes and goals differ");
  const int32_t n = facts.box_count();
  std::vector<known_move> path;
  if (const std::string why = group_box_moves(moves, facts, path); !why.empty())
    return ends("bad solution", "bad solution: " + why);
  const int32_t m = static_cast<int32_t>(path.size());
  const search_config cfg = chosen_config(o);

  // The search, as feature_search_alone runs it: the plan within the same time.
  set_deadline_in_ms(o.seconds * 1000);
  const int64_t t0 = clock_ms();
  packing_plan plan;
  if (!make_packing_plan(facts, plan, cfg.plan_keeps_start != 0, cfg.plan_player_reach))
    return ends("plan cut off", "plan cut off");
  const int64_t t1 = clock_ms();
  // The searches kept to few boxes off the goals take turns with it, as in the whole
  // search; the one traced below is the search without the cap.
  const std::clock_t c1 = std::clock();
  searches_in_turns searches(facts, plan, cfg, static_cast<size_t>(o.memory_mb) << 20);
  const int32_t status = searches.run();
  const feature_space_search& search = searches.whole();
  const search_counts counts = searches.counts();
  const bool by_capped = status == STATUS_SOLVED && !search.solved();
  const double seconds = static_cast<double>(clock_ms() - t1) / 1000.0;
  const double cpu = static_cast<double>(std::clock() - c1) / CLOCKS_PER_SEC;
  const double rate = cpu > 0 ? static_cast<double>(counts.positions) / cpu : 0.0;

  // Heaviest weight of a stored position made from each cell: how far the search worked it.
  const position_store& store = search.store();
  std::vector<int32_t> worked(counts.cells, -1);
  int32_t heaviest = 0;
  for (uint32_t p = 1; p < store.size(); ++p) {
    const position_header& h = store.header(p);
    int32_t& w = worked[store.header(h.parent).cell];
    w = std::max(w, h.weight);
    heaviest = std::max(heaviest, h.weight);
  }

  // The known positions, P[0] the start and P[i] after box move i, with the player's zones.
  std::vector<std::vector<uint16_t>> boxes(static_cast<size_t>(m) + 1);
  std::vector<int32_t> zones(static_cast<size_t>(m) + 1), players(static_cast<size_t>(m) + 1);
  boxes[0].assign(facts.start_boxes.begin(), facts.start_boxes.end());
  players[0] = facts.player;
  for (int32_t i = 0; i < m; ++i) {
    std::vector<uint16_t> next = boxes[static_cast<size_t>(i)];
    *std::find(next.begin(), next.end(), static_cast<uint16_t>(path[static_cast<size_t>(i)].from)) =
        static_cast<uint16_t>(path[static_cast<size_t>(i)].to);
    std::sort(next.begin(), next.end());
    boxes[static_cast<size_t>(i) + 1] = std::move(next);
    players[static_cast<size_t>(i) + 1] = path[static_cast<size_t>(i)].player;
  }
  for (int32_t i = 0; i <= m; ++i)
    zones[static_cast<size_t>(i)] = zone_of(facts, boxes[static_cast<size_t>(i)], players[static_cast<size_t>(i)]);

  // The order in which the path fills the goals: each goal at the box move that brings its
  // last box, the goals never emptied first (in the plan's order).
  std::vector<int32_t> filled_at(static_cast<size_t>(facts.cells), 0);
  for (int32_t i = 0; i < m; ++i) filled_at[static_cast<size_t>(path[static_cast<size_t>(i)].to)] = i + 1;
  std::vector<int32_t> path_order(facts.goals);
  std::sort(path_order.begin(), path_order.end(), [&](int32_t a, int32_t b) {
    if (filled_at[static_cast<size_t>(a)] != filled_at[static_cast<size_t>(b)])
      return filled_at[static_cast<size_t>(a)] < filled_at[static_cast<size_t>(b)];
    return plan.rank[static_cast<size_t>(a)] < plan.rank[static_cast<size_t>(b)];
  });
  int32_t departs = -1;  // from 0
  for (int32_t g = 0; g < n && departs < 0; ++g)
    if (path_order[static_cast<size_t>(g)] != plan.fill_order[static_cast<size_t>(g)]) departs = g;

  // Through the search's eyes: a search object of its own, so the run's counts stay its own.
  feature_space_search prober(facts, plan, cfg, size_t{16} << 20);
  const bool in_order = (cfg.features & FEATURE_PACKING) && (cfg.packing_in_order || cfg.partial_plan);
  // With the partial order the packed count is the settled goals', and the plan's stall is a
  // goal filled for good that waits on an empty predecessor.
  goal_precedence precedence;
  std::vector<uint64_t> filled;
  if (cfg.partial_plan) make_goal_precedence(facts, plan, cfg.partial_plan, precedence);
  std::vector<int32_t> packed(static_cast<size_t>(m) + 1), final_goals(static_cast<size_t>(m) + 1, 0);
  std::vector<int32_t> path_weight(static_cast<size_t>(m) + 1, 0);
  std::vector<uint32_t> stored(static_cast<size_t>(m) + 1);
  std::string block, block_kind;
  std::vector<int32_t> b(facts.floor);
  int32_t deepest = 0;
  int32_t advised_by[7] = {0, 0, 0, 0, 0, 0, 0};  // known moves each advisor proposes
  if (detail) {
    std::printf("plan's fill order:");
    for (const int32_t g : plan.fill_order) std::printf(" %s", cell_name(g).c_str());
    std::printf("\nthe path's:       ");
    for (const int32_t g : path_order) std::printf(" %s", cell_name(g).c_str());
    std::printf("\n");
    const uint32_t f = cfg.features;
    std::printf("%4s  %-17s %6s  %s%s%s%s%s %6s  %-9s %-7s %-8s %-6s %-9s %-18s %2s %5s  %s\n", "move", "box", "pushes",
                f & FEATURE_PACKING ? "packing " : "", f & FEATURE_CONNECTIVITY ? "conn " : "",
                f & FEATURE_ROOMS ? "rooms " : "", f & FEATURE_OUT_OF_PLAN ? "oop " : "",
                f & FEATURE_HOTSPOTS ? "hot " : "", "packed", "dead_cell",
                "frozen", "matching", "corral", "generated", "advisors", "w", "path", "stored (weight)");
  }
  // The search's own player's cell: the start's, then the zone.
  auto player_of = [&](int32_t i) { return i == 0 ? facts.player : zones[static_cast<size_t>(i)]; };
  feature_space_search::position_probe before = prober.probe(boxes[0], player_of(0));
  stored[0] = search.find_stored(boxes[0], zones[0]);
  for (int32_t i = 0; i <= m; ++i) {
    for (const uint16_t c : boxes[static_cast<size_t>(i)]) b[c] = CELL_BOX;
    packed[static_cast<size_t>(i)] =
        cfg.partial_plan ? settled_goals(precedence, facts, b.data(), filled) : packed_prefix(plan, b.data());
    for (const uint16_t c : boxes[static_cast<size_t>(i)]) b[c] = facts.floor[c];
    for (const int32_t g : facts.goals)
      if (filled_at[static_cast<size_t>(g)] <= i) ++final_goals[static_cast<size_t>(i)];
  }
  for (int32_t i = 1; i <= m; ++i) {
    const known_move& k = path[static_cast<size_t>(i) - 1];
    const std::vector<uint16_t>& parent = boxes[static_cast<size_t>(i) - 1];
    const feature_space_search::position_probe after = prober.probe(boxes[static_cast<size_t>(i)], player_of(i));
    const feature_space_search::child_verdicts v =
        prober.judge_child(parent, player_of(i - 1), k.from, k.to, zones[static_cast<size_t>(i)]);
    const feature_space_search::probed_move* found = nullptr;
    for (const auto& pm : before.moves)
      if (pm.from == k.from && pm.to == k.to && pm.zone == zones[static_cast<size_t>(i)]) found = &pm;
    const bool walled = facts.floor[static_cast<size_t>(k.player)] == CELL_WALL;
    const int32_t w = found != nullptr && found->advisors != 0 ? 0 : 1;
    for (int32_t a = 0; a < 7; ++a) advised_by[a] += found != nullptr && (found->advisors >> a & 1) ? 1 : 0;
    path_weight[static_cast<size_t>(i)] = path_weight[static_cast<size_t>(i) - 1] + w;
    stored[static_cast<size_t>(i)] = search.find_stored(boxes[static_cast<size_t>(i)], zones[static_cast<size_t>(i)]);
    if (stored[static_cast<size_t>(i)] != NO_POSITION) deepest = i;
    if (block.empty()) {
      const std::string at = " at move " + std::to_string(i);
      if (!v.live) block_kind = "detector:dead_cell";
      else if (found == nullptr || walled) block_kind = "not generated";
      else if (v.frozen) block_kind = "detector:frozen";
      else if (!v.matched) block_kind = "detector:matching";
      else if (v.corral_dead) block_kind = "detector:corral";
      if (!block_kind.empty()) block = block_kind + at;
    }
    if (detail) {
      const feature_values& fv = after.values;
      const uint32_t f = cfg.features;
      char features[64] = "";
      int32_t at = 0;
      if (f & FEATURE_PACKING) at += std::snprintf(features + at, sizeof features - at, "%7d ", fv.packing);
      if (f & FEATURE_CONNECTIVITY) at += std::snprintf(features + at, sizeof features - at, "%4d ", fv.connectivity);
      if (f & FEATURE_ROOMS) at += std::snprintf(features + at, sizeof features - at, "%5d ", fv.rooms);
      if (f & FEATURE_OUT_OF_PLAN) at += std::snprintf(features + at, sizeof features - at, "%3d ", fv.out_of_plan);
      if (f & FEATURE_HOTSPOTS) std::snprintf(features + at, sizeof features - at, "%3d ", fv.hotspots);
      const uint32_t s = stored[static_cast<size_t>(i)];
      const std::string st = s == NO_POSITION ? "no" : "yes (" + std::to_string(store.header(s).weight) + ")";
      const std::string box = cell_name(k.from) + "->" + cell_name(k.to);
      std::printf("%4d  %-17s %6d  %s%6d  %-9s %-7s %-8s %-6s %-9s %-18s %2d %5d  %s\n", i, box.c_str(), k.pushes,
                  features, packed[static_cast<size_t>(i)], v.live ? "ok" : "DEAD", v.frozen ? "FROZEN" : "ok",
                  v.matched ? "ok" : "UNMATCHED", v.corral_dead ? "DEAD" : "ok",
                  walled ? "walled" : found != nullptr ? "yes" : "NO",
                  found != nullptr ? advisor_names(found->advisors).c_str() : "-", w,
                  path_weight[static_cast<size_t>(i)], st.c_str());
    }
    before = after;
  }

  // The summary: the search's end, the path's, and the first cause.
  const bool node_limit = o.nodes > 0 && static_cast<int64_t>(counts.positions) >= o.nodes;
  const char* ended = by_capped                  ? "solved by a search kept to few boxes off the goals"
                      : status == STATUS_SOLVED    ? "solved"
                      : search.memory_full()     ? "memory full"
                      : status == STATUS_STOPPED ? "stopped by time"
                      : node_limit               ? "stopped by -nodes"
                                                 : "every move made";
  const int32_t next = std::min(deepest + 1, m);
  std::string plan_text = "plan order kept";
  if (departs >= 0) {
    const int32_t at = filled_at[static_cast<size_t>(path_order[static_cast<size_t>(departs)])];
    plan_text = "plan order wrong from goal " + std::to_string(departs + 1) +
                (at == 0 ? " at the start" : " at move " + std::to_string(at));
  }
  int32_t need = -1, cell_worked = -1;
  if (stored[static_cast<size_t>(deepest)] != NO_POSITION && deepest < m) {
    const position_header& h = store.header(stored[static_cast<size_t>(deepest)]);
    need = h.weight + (path_weight[static_cast<size_t>(next)] - path_weight[static_cast<size_t>(deepest)]);
    cell_worked = worked[h.cell];
  }
  if (status == STATUS_SOLVED) {
    ends("solved", "solved");
  } else if (!block.empty()) {
    ends(block_kind, block);
  } else if (in_order && packed[static_cast<size_t>(next)] < final_goals[static_cast<size_t>(next)]) {
    ends("plan order wrong", cfg.partial_plan ? "plan order wrong at move " + std::to_string(next)
                                              : "plan order wrong from goal " +
                                                    std::to_string(packed[static_cast<size_t>(next)] + 1));
  } else if (cell_worked >= 0 && need > cell_worked) {
    ends("weight", "weight " + std::to_string(need));
  } else if (status == STATUS_STOPPED && rate < SLOW_RATE) {
    ends("slow", "slow");
  } else if (status == STATUS_STOPPED || search.memory_full() || node_limit) {
    ends("cut off", "cut off at move " + std::to_string(next) + " of " + std::to_string(m));
  } else {
    ends("exhausted", "exhausted at move " + std::to_string(next) + " of " + std::to_string(m));
  }
  char line[1024];
  std::snprintf(line, sizeof line,
                "%s | %d boxes, %d box moves | known path: deepest stored %d of %d, path weight %d there and %d in all "
                "(advised: packing %d, connectivity %d, rooms %d, out of plan %d, clear way %d, hotspot %d, opener %d); %s | search: %s, %llu positions in "
                "%.1f s (%.1f s of processor time): %.0f/s, heaviest weight %d",
                r.cause.c_str(), n, m, deepest, m, path_weight[static_cast<size_t>(deepest)],
                path_weight[static_cast<size_t>(m)], advised_by[0], advised_by[1], advised_by[2], advised_by[3], advised_by[4], advised_by[5], advised_by[6],
                plan_text.c_str(), ended,
                static_cast<unsigned long long>(counts.positions), seconds, cpu, rate, heaviest);
  r.line = line;
  if (need >= 0)
    r.line += "; move " + std::to_string(next) + " at weight " + std::to_string(need) + ", its cell worked to " +
              std::to_string(cell_worked);
  if (r.kind == "plan order wrong" && cfg.partial_plan) {
    // A goal filled for good by then that waits on an empty predecessor, and when the path
    // fills that one.
    for (const uint16_t c : boxes[static_cast<size_t>(next)]) b[c] = CELL_BOX;
    filled_goals(precedence, facts, b.data(), filled);
    for (const uint16_t c : boxes[static_cast<size_t>(next)]) b[c] = facts.floor[c];
    for (int32_t x = 0; x < n; ++x) {
      const int32_t gx = facts.goals[static_cast<size_t>(x)];
      if (filled_at[static_cast<size_t>(gx)] > next || predecessors_filled(precedence, x, filled.data())) continue;
      int32_t wait = -1;
      for (int32_t a = 0; a < n; ++a) {
        const int32_t ga = facts.goals[static_cast<size_t>(a)];
        if (!precedence.precedes(a, x) || (filled[static_cast<size_t>(a >> 6)] >> (a & 63) & 1)) continue;
        if (wait < 0 || filled_at[static_cast<size_t>(ga)] < filled_at[static_cast<size_t>(wait)]) wait = ga;
      }
      if (wait >= 0)
        r.line += "; goal " + cell_name(gx) + ", filled for good at move " +
                  std::to_string(filled_at[static_cast<size_t>(gx)]) + ", waits on " + cell_name(wait) +
                  ", filled for good at move " + std::to_string(filled_at[static_cast<size_t>(wait)]);
      break;
    }
  } else if (r.kind == "plan order wrong") {
    // The plan's goal that holds the packed prefix back, and when the path fills it.
    const int32_t g = plan.fill_order[static_cast<size_t>(packed[static_cast<size_t>(next)])];
    const bool at_start = std::binary_search(facts.start_boxes.begin(), facts.start_boxes.end(), g);
    r.line += "; the plan's goal " + std::to_string(packed[static_cast<size_t>(next)] + 1) + " " + cell_name(g) +
              (at_start ? ", full at the start," : "") + " filled for good at move " +
              std::to_string(filled_at[static_cast<size_t>(g)]);
  }
  {
    // Pairs of the plan's order that the known path fills for good the other way round.
    int32_t broken = 0;
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = i + 1; j < n; ++j)
        broken += filled_at[static_cast<size_t>(plan.fill_order[static_cast<size_t>(i)])] >
                          filled_at[static_cast<size_t>(plan.fill_order[static_cast<size_t>(j)])]
                      ? 1
                      : 0;
    r.line += "; plan " + std::to_string(n * (n - 1) / 2) + " pairs, " + std::to_string(broken) + " broken by the path";
  }
  if (cfg.partial_plan) {
    int32_t pairs = 0;
    for (const uint64_t word : precedence.before) pairs += __builtin_popcountll(word);
    // Pairs whose later goal the known path fills for good before the earlier one.
    int32_t broken = 0;
    for (int32_t a = 0; a < n; ++a)
      for (int32_t x = 0; x < n; ++x)
        if (precedence.precedes(a, x) && filled_at[static_cast<size_t>(facts.goals[static_cast<size_t>(a)])] >
                                             filled_at[static_cast<size_t>(facts.goals[static_cast<size_t>(x)])])
          ++broken;
    r.line += "; precedence " + std::to_string(pairs) + " pairs, " + std::to_string(broken) + " broken by the path";
  }
  r.line += "; plan " + std::to_string(t1 - t0) + " ms";
  return r;
}

// Reads the level into the board model and traces it: "" or why it cannot be traced.
level_result trace_collection_level(const collection_level& level, const starting_file& file, const trace_options& o,
                                    bool detail) {
  put_level_text(level);
  level_status = read_level();
  if (level_status != STATUS_OK && level_status != STATUS_TOO_MANY_BOXES)
    return level_result{"level rejected", "level rejected", "level rejected (status " + std::to_string(level_status) + ")"};
  const std::vector<std::string> found = moves_for_board(file, level.rows);
  for (const std::string& moves : found) {
    // Replays on the level as read; the trace then walls its dead ends.
    if (!put_solution_text(moves)) continue;
    if (detail)
      std::printf("%s: %d boxes, %zu moves; configuration %ld, %ld s\n", level.title.c_str(), movable_box_count,
                  moves.size(), o.config, o.seconds);
    return trace_level(moves, o, detail);
  }
  const std::string why = found.empty() ? "no solution for this board" : "no solution that solves it";
  return level_result{why, why, why};
}

// Every solved level in child processes, `jobs` at a time; their lines in the level's order.
int trace_all(const std::vector<collection_level>& levels, const starting_file& file, const trace_options& o) {
  std::vector<size_t> todo;
  for (size_t i = 0; i < levels.size(); ++i)
    if (!moves_for_board(file, levels[i].rows).empty()) todo.push_back(i);
  std::vector<level_result> results(levels.size());
  struct child {
    pid_t pid;
    int fd;
    size_t level;
  };
  std::vector<child> running;
  size_t started = 0, done = 0;
  std::fflush(stdout);
  while (done < todo.size()) {
    while (started < todo.size() && static_cast<long>(running.size()) < std::max(1L, o.jobs)) {
      int fds[2];
      if (pipe(fds) != 0) return 1;
      const size_t level = todo[started++];
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        const level_result r = trace_collection_level(levels[level], file, o, false);
        const std::string text = r.kind + "\t" + r.cause + "\t" + r.line + "\n";
        if (write(fds[1], text.data(), text.size()) < 0) _exit(1);
        _exit(0);
      }
      close(fds[1]);
      running.push_back(child{pid, fds[0], level});
    }
    int wstatus = 0;
    const pid_t pid = wait(&wstatus);
    auto it = std::find_if(running.begin(), running.end(), [&](const child& c) { return c.pid == pid; });
    if (it == running.end()) continue;
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(it->fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    close(it->fd);
    level_result& r = results[it->level];
    const size_t a = text.find('\t'), b = a == std::string::npos ? a : text.find('\t', a + 1);
    if (WIFSIGNALED(wstatus) || b == std::string::npos) {
      r.kind = "crashed";
      r.cause = r.line = WIFSIGNALED(wstatus) ? "crashed (signal " + std::to_string(WTERMSIG(wstatus)) + ")" : "crashed";
    } else {
      r.kind = text.substr(0, a);
      r.cause = text.substr(a + 1, b - a - 1);
      r.line = text.substr(b + 1, text.size() - b - 2);
    }
    running.erase(it);
    ++done;
    std::fprintf(stderr, "\r%zu of %zu levels", done, todo.size());
  }
  std::fprintf(stderr, "\n");
  std::map<std::string, int32_t> table;
  for (const size_t i : todo) {
    std::printf("%zu %s: %s\n", i + 1, levels[i].title.c_str(), results[i].line.c_str());
    ++table[results[i].kind];
  }
  std::printf("\n%zu levels, configuration %ld, %ld s each\n", todo.size(), o.config, o.seconds);
  for (const auto& [kind, count] : table) std::printf("%-20s %d\n", kind.c_str(), count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  trace_options o;
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a.size() < 2 || a[0] != '-') {
      plain.push_back(a);
      continue;
    }
    if (v == nullptr) {
      std::fprintf(stderr, "%s needs a value\n", argv[i]);
      return 2;
    }
    ++i;
    if (a == "-level") {
      o.all = std::strcmp(v, "all") == 0;
      o.level = o.all ? 0 : std::atol(v);
    } else if (a == "-time") o.seconds = std::atol(v);
    else if (a == "-config") o.config = std::atol(v);
    else if (a == "-memory") o.memory_mb = std::atol(v);
    else if (a == "-nodes") o.nodes = std::atol(v);
    else if (a == "-jobs") o.jobs = std::atol(v);
    else if (a == "-features") o.features = std::strtol(v, nullptr, 0);
    else if (a == "-advisors") o.advisors = std::strtol(v, nullptr, 0);
    else if (a == "-newest") o.newest = std::atol(v);
    else if (a == "-lookahead") o.lookahead = std::atol(v);
    else if (a == "-in-order") o.in_order = std::atol(v);
    else if (a == "-keep-start") o.keep_start = std::atol(v);
    else if (a == "-player-plan") o.player_plan = std::atol(v);
    else if (a == "-clear-way-above") o.clear_way_above = std::atol(v);
    else if (a == "-partial-plan") o.partial_plan = std::atol(v);
    else {
      std::fprintf(stderr, "unknown option %s\n", argv[i - 1]);
      return 2;
    }
  }
  if (plain.size() != 2) {
    std::fprintf(stderr,
                 "usage: known_path_trace LEVELFILE SOLUTION [-level N|all] [-time S] [-nodes N] [-config K] [-memory MB] "
                 "[-jobs J]\n"
                 "       [-features MASK] [-advisors MASK] [-newest 0|1] [-lookahead K] [-in-order 0|1] "
                 "[-keep-start 0|1] [-player-plan K] [-clear-way-above PERCENT] [-partial-plan 0|1|2]\n");
    return 2;
  }
  if (o.seconds <= 0) o.seconds = 10;
  o.level_file = plain[0];
  o.solution = plain[1];
  std::string text;
  bool cut = false;
  if (read_collection_file(o.level_file, text, cut) != 0) {
    std::fprintf(stderr, "known_path_trace: cannot read %s\n", o.level_file.c_str());
    return 2;
  }
  const std::vector<collection_level> levels = split_collection(text);
  starting_file file;
  if (const std::string why = read_starting_file(o.solution, file); !why.empty()) {
    std::fprintf(stderr, "known_path_trace: %s\n", why.c_str());
    return 2;
  }
  if (o.all) {
    if (file.one_line) {
      std::fprintf(stderr, "known_path_trace: -level all needs a solutions file\n");
      return 2;
    }
    return trace_all(levels, file, o);
  }
  if (levels.empty() || (o.level == 0 && levels.size() > 1) || o.level > static_cast<long>(levels.size()) ||
      o.level < 0) {
    std::fprintf(stderr, "known_path_trace: no level %ld in %s (-level N, from 1)\n", o.level, o.level_file.c_str());
    return 2;
  }
  const level_result r = trace_collection_level(levels[static_cast<size_t>(o.level > 0 ? o.level - 1 : 0)], file, o, true);
  std::printf("%s\n", r.line.c_str());
  return 0;
}
