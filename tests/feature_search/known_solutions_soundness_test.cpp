// Every deadlock test of the three search families held to known solutions of large levels:
// the solutions of sven_dev.txt in the shared folder beside the source tree (levels of 18 to
// 93 boxes, found by another program). Every position a solution passes through can still
// be solved, so no test may call one dead.
//
// Each push of each solution is judged, with the player where the push leaves him, the way
// each search meets a child position, from the tables that search sets up:
// - the feature-space search (any level): dead cells, freezing, the goal matching (whole and
//   moved), corrals;
// - thread A (levels its analysis takes): the analysis of an arrival, and the target
//   search's and the evaluation's dead cells, freeze tests, matching and corral tests, in a
//   stage from the start and in stages rooted along the solution on the analysis of their
//   root; the side search's (at most 20 boxes) and phase 2's tests on the pushes, and on the
//   pulls of the solution read backwards from the goals;
// - thread B (at most 26 boxes): its start side's tests on the pushes, its goal side's on
//   the pulls, and on a level of one goal room the goal-room search's corral test.
// The same tests also judge positions one push off the solutions, which may be dead: that
// they call some dead shows that they were asked in earnest.
//
// PUSHSOLVE_KNOWN_EVERY=N takes every N-th level (1; 10 when sanitized);
// PUSHSOLVE_KNOWN_ROOTS=R roots one of thread A's stages at every R-th position of a
// solution (2), and PUSHSOLVE_KNOWN_STAGE=K has each judge K pushes (8).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/frozen_goal_check.h"
#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "board/board_model.h"
#include "board/guarded_freeze.h"
#include "board/matching_test.h"
#include "board/region_fills.h"
#include "feature_search/corral_deadlock.h"
#include "feature_search/deadlock_tests.h"
#include "feature_search/level_facts.h"
#include "run/portfolio/solve_driver.h"
#include "support/solutions_entries.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "thread_a/common/bidi_corral.h"
#include "thread_a/common/bidi_state.h"
#include "thread_a/plan/core_state.h"
#include "thread_a/side/side_node.h"
#include "thread_a/side/side_store.h"
#include "thread_a/stages/eval_corral.h"
#include "thread_a/stages/stage_tables.h"
#include "thread_a/stages/target_corral.h"
#include "thread_b/corral_test.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

namespace {

#ifdef PUSHSOLVE_SANITIZED
constexpr int64_t DEFAULT_EVERY = 10;
#else
constexpr int64_t DEFAULT_EVERY = 1;
#endif
constexpr int64_t DEFAULT_ROOTS = 2;
constexpr int64_t DEFAULT_STAGE = 8;
constexpr size_t PRINTED_REJECTIONS = 40;
constexpr size_t DRAWN_REJECTIONS = 3;
constexpr size_t OFF_SOLUTION_EVERY = 4;

const char* const SOLUTIONS_FILE = "sven_dev_festival_solutions.sok";

// A sampling figure from the environment; one below 1 keeps the default.
int64_t sampling(const char* name, int64_t fallback) {
  const int64_t n = env_number(name, fallback);
  return n > 0 ? n : fallback;
}

enum detector {
  READER_WALLS,
  FS_DEAD_CELL,
  FS_FROZEN,
  FS_MATCHES,
  FS_MATCHES_MOVED,
  FS_CORRAL,
  A_ANALYSIS,
  A_STAGE_WALLS,
  A_DEAD_CELL,
  A_TS_FROZEN,
  A_TS_MATCHING,
  A_TS_CORRAL,
  A_EV_FROZEN,
  A_EV_CORRAL,
  A_SIDE_FROZEN,
  A_SIDE_MATCHING,
  A_SIDE_CORRAL,
  A_PULL_DEAD_CELL,
  A_SIDE_PULL_MATCHING,
  A_P2_FROZEN,
  A_P2_CORRAL,
  B_DEAD_CELL,
  B_FROZEN,
  B_MATCHING,
  B_CORRAL,
  B_PULL_DEAD_CELL,
  B_PULL_MATCHING,
  B_ROOM_CORRAL,
  DETECTORS
};

const char* const DETECTOR_NAMES[DETECTORS] = {
    "level reader and dead-end walls: a walled box moves or a box enters a wall",
    "feature search: dead cell (level_facts.live)",
    "feature search: freezes_off_goal",
    "feature search: goal_matching::matches",
    "feature search: goal_matching::matches_moved",
    "feature search: corral_deadlock::dead",
    "thread A: analyse_position of an arrival",
    "thread A stage: a box its analysis walled moves, or a box enters a walled cell",
    "thread A stage: dead cell (goal_mask)",
    "thread A target search: freeze_test",
    "thread A target search: match_test",
    "thread A target search: corral test",
    "thread A evaluation: push_freezes_off_goal",
    "thread A evaluation: corral test",
    "thread A side search push: freeze_test",
    "thread A side search push: match_test",
    "thread A side search push: corral test",
    "thread A side search and phase 2 pull: dead cell (start_cell_mask)",
    "thread A side search pull: match_test",
    "thread A phase 2 push: frozen_goal_check",
    "thread A phase 2 push: corral test",
    "thread B start side: dead cell (push_goal_mask)",
    "thread B start side: freeze_test",
    "thread B start side: mask_match_test",
    "thread B start side: corral_test",
    "thread B goal side: dead cell (pull_start_mask)",
    "thread B goal side: mask_match_test",
    "thread B goal-room search: corral_test in room mode",
};

// A push of a solution: the box on `from` goes to `to`, and the player then stands on `from`.
struct push_step {
  int32_t from;
  int32_t to;
};

struct known_solution {
  std::string title;
  std::vector<int32_t> start_boxes;  // cells, boxes the reader froze into walls included
  std::vector<push_step> pushes;
};

struct rejection {
  std::string title;
  size_t push;  // pushes made before the position: 0 is the start
  size_t pushes;
  detector d;
  std::string note;
  std::string drawing;
};

// The position after `made` pushes on the level as read, in XSB rows.
std::string drawing_of(const known_solution& s, size_t made) {
  std::vector<uint8_t> box(static_cast<size_t>(cell_count), 0);
  for (const int32_t c : s.start_boxes) box[static_cast<size_t>(c)] = 1;
  int32_t player = player_start;
  for (size_t i = 0; i < made && i < s.pushes.size(); ++i) {
    box[static_cast<size_t>(s.pushes[i].from)] = 0;
    box[static_cast<size_t>(s.pushes[i].to)] = 1;
    player = s.pushes[i].from;
  }
  std::string text;
  for (int32_t r = 0; r < board_rows; ++r) {
    for (int32_t col = 0; col < board_width; ++col) {
      const int32_t c = r * board_width + col;
      const bool goal = (level_cells[c] & CELL_GOAL) != 0;
      char ch = goal ? '.' : ' ';
      if ((level_cells[c] & CELL_WALL) != 0) ch = '#';
      else if (box[static_cast<size_t>(c)]) ch = goal ? '*' : '$';
      else if (c == player) ch = goal ? '+' : '@';
      text += ch;
    }
    text += '\n';
  }
  return text;
}

struct tally {
  int64_t levels = 0;
  int64_t positions = 0;
  int64_t judged[DETECTORS] = {};      // positions of the solutions each detector judged
  int64_t off_judged[DETECTORS] = {};  // positions off the solutions each detector judged
  int64_t off_claims[DETECTORS] = {};  // and called dead
  int64_t gave_up = 0;                 // the evaluation's corral test too large to judge
  std::vector<rejection> rejections;
  const known_solution* level = nullptr;

  void judge(detector d, bool dead, size_t push, const std::string& note = "") {
    ++judged[d];
    if (!dead) return;
    rejection r{level->title, push, level->pushes.size(), d, note, ""};
    if (rejections.size() < DRAWN_REJECTIONS) r.drawing = drawing_of(*level, push);
    rejections.push_back(r);
  }
};

// The level of an entry as read, and its moves replayed on the reader's grid: false when a
// move does not replay or the boxes do not end on the goals.
bool read_solution(const std::string& entry, known_solution& s, std::string& why) {
  s.title = entry.substr(0, entry.find('\n'));
  const std::vector<std::string> rows = board_lines(entry);
  const int status = load_level(rows_text(rows));
  if (status != STATUS_OK && status != STATUS_TOO_MANY_BOXES) {
    why = "the reader's status is " + std::to_string(status);
    return false;
  }
  std::vector<uint8_t> box(static_cast<size_t>(cell_count), 0);
  s.start_boxes.clear();
  for (int32_t c = 0; c < cell_count; ++c)
    if ((level_cells[c] & CELL_BOX) != 0 && level_cells[c] != CELL_OUTSIDE) {
      box[static_cast<size_t>(c)] = 1;
      s.start_boxes.push_back(c);
    }
  s.pushes.clear();
  int32_t player = player_start;
  const std::string moves = moves_of(entry);
  for (const char m : moves) {
    const char* const letters = "urdl";
    const char* const at = std::strchr(letters, m | 0x20);
    if (at == nullptr || *at == '\0') {
      why = std::string("a move letter '") + m + "'";
      return false;
    }
    const int32_t o = dir_offset[at - letters];
    const int32_t next = player + o;
    const bool push = m < 'a';
    if ((level_cells[next] & CELL_WALL) != 0) {
      why = "a move into a wall";
      return false;
    }
    if (box[static_cast<size_t>(next)] != push) {
      why = "a push without a box or a walk into one";
      return false;
    }
    if (push) {
      const int32_t beyond = next + o;
      if ((level_cells[beyond] & CELL_WALL) != 0 || box[static_cast<size_t>(beyond)] != 0) {
        why = "a blocked push";
        return false;
      }
      box[static_cast<size_t>(next)] = 0;
      box[static_cast<size_t>(beyond)] = 1;
      s.pushes.push_back(push_step{next, beyond});
    }
    player = next;
  }
  for (int32_t c = 0; c < cell_count; ++c)
    if (box[static_cast<size_t>(c)] && (level_cells[c] & CELL_GOAL) == 0) {
      why = "a box off the goals at the end";
      return false;
    }
  return !s.pushes.empty();
}

// Where the verdicts of a family's tests go: those on a position of the solution are
// judged, those on a position one push off it (the pushed box pushed once more the same way,
// solvable or not) only counted, to show that each test still calls positions dead here.
struct verdicts {
  tally& t;
  size_t push;
  bool off_solution;
  std::string note;
  void operator()(detector d, bool dead) {
    if (off_solution) {
      ++t.off_judged[d];
      if (dead) ++t.off_claims[d];
    } else {
      t.judge(d, dead, push, note);
    }
  }
};

// A position off the solution at every OFF_SOLUTION_EVERY-th position: the box just pushed
// pushed on one cell further, when that cell is free on the family's board.
int32_t off_solution_cell(size_t position, const push_step& p, const int32_t* b) {
  const int32_t beyond = 2 * p.to - p.from;
  return position % OFF_SOLUTION_EVERY == 0 && b[beyond] == CELL_FLOOR ? beyond : -1;
}

// Read backwards: the box about to be pushed pulled one cell back, when that cell and the
// one the player steps back onto are free.
int32_t off_solution_pull(size_t position, const push_step& p, const int32_t* b) {
  const int32_t back = 2 * p.from - p.to;
  const bool free = b[back] == CELL_FLOOR && b[2 * back - p.from] == CELL_FLOOR;
  return position % OFF_SOLUTION_EVERY == 0 && free ? back : -1;
}

// The reader froze some boxes into walls and wall_dead_ends walls up dead ends: no push
// may start or end on a wall of `board`.
void judge_walls(const known_solution& s, tally& t) {
  for (size_t i = 0; i < s.pushes.size(); ++i)
    t.judge(READER_WALLS, board[s.pushes[i].from] == CELL_WALL || board[s.pushes[i].to] == CELL_WALL, i + 1);
}

// The feature-space search's tests, as make_child runs them on a move.
void judge_feature_search(const known_solution& s, tally& t) {
  using namespace feature_search;
  level_facts f;
  if (!read_level_facts(f)) {
    t.judge(FS_MATCHES, true, 0, "read_level_facts refuses the level");
    return;
  }
  goal_matching matching(f);
  corral_deadlock corral(f);
  std::vector<int32_t> b = f.floor;
  std::vector<uint16_t> boxes(f.start_boxes.begin(), f.start_boxes.end());
  for (const uint16_t c : boxes) b[c] = CELL_BOX;
  std::vector<int32_t> mark(static_cast<size_t>(f.cells), 0);
  // The box on `from` of `boxes` moved to `to`: the child's boxes, the board left with them.
  auto judge = [&](verdicts v, int32_t from, int32_t to) {
    matching.set_base(boxes.data());
    const auto k = std::lower_bound(boxes.begin(), boxes.end(), from) - boxes.begin();
    v(FS_MATCHES_MOVED, !matching.matches_moved(static_cast<int32_t>(k), to));
    std::vector<uint16_t> child = boxes;
    child[static_cast<size_t>(k)] = static_cast<uint16_t>(to);
    std::sort(child.begin(), child.end());
    b[static_cast<size_t>(from)] = CELL_FLOOR;
    b[static_cast<size_t>(to)] = CELL_BOX;
    v(FS_DEAD_CELL, !f.live[static_cast<size_t>(to)]);
    v(FS_FROZEN, freezes_off_goal(b.data(), to));
    v(FS_MATCHES, !matching.matches(child.data(), nullptr));
    const int32_t zone = zone_fill_cleared(b.data(), mark.data(), from);
    v(FS_CORRAL, corral.dead(b.data(), to, zone));
    return child;
  };
  for (size_t i = 0; i < s.pushes.size(); ++i) {
    const push_step p = s.pushes[i];
    if (b[static_cast<size_t>(p.from)] != CELL_BOX || b[static_cast<size_t>(p.to)] != CELL_FLOOR) return;
    boxes = judge(verdicts{t, i + 1, false, ""}, p.from, p.to);
    const int32_t off = off_solution_cell(i, p, b.data());
    if (off < 0) continue;
    judge(verdicts{t, i + 1, true, ""}, p.to, off);
    b[static_cast<size_t>(off)] = CELL_FLOOR;
    b[static_cast<size_t>(p.to)] = CELL_BOX;
  }
}

// Row i of a box-by-goal matrix from box i's mask (goal j at bit n - 1 - j), as the
// searches of both threads spread it.
void spread_rows(int32_t* matrix, const uint64_t* masks, const int32_t* cells, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j)
      matrix[i * MATCH_COLUMNS + j] = static_cast<int32_t>((masks[cells[i]] >> (n - 1 - j)) & 1u);
}

int32_t matrix[MAX_BOXES * MATCH_COLUMNS];
int32_t reach[MAX_CELLS];

// One stage of thread A's phase 1, rooted at the position after `root` pushes whose analysis
// the globals hold: the target search and the evaluation judge the pushes up to `end`, as
// expand_target_box and box_push_targets_in judge a push; with `off`, positions off the
// solution too.
void judge_stage(const known_solution& s, size_t root, size_t end, bool off, tally& t) {
  using namespace thread_a;
  const int32_t n = box_count;
  std::vector<int32_t> index(static_cast<size_t>(cell_count), -1);
  for (int32_t c = 0; c < cell_count; ++c) {
    target_board[c] = phase_board[c];
    hard_map[c] = phase_board[c];
    target_cell_mask[c] = goal_mask[c];
  }
  for (int32_t i = 0; i < n; ++i) {
    target_box_cells[i] = box_start_cells[i];
    cur_cells[i] = static_cast<int16_t>(box_start_cells[i]);
    cur_class[i] = BOX_FREE;
    index[static_cast<size_t>(box_start_cells[i])] = i;
  }
  target_box_count = n;
  ts_corral_reset();
  ev_corral_reset();
  // Box k moved from `from` to `to`, and back.
  auto move = [&](int32_t k, int32_t from, int32_t to) {
    target_board[from] = hard_map[from] = CELL_FLOOR;
    target_board[to] = hard_map[to] = CELL_BOX;
    target_box_cells[k] = to;
    cur_cells[k] = static_cast<int16_t>(to);
  };
  auto judge = [&](verdicts v, int32_t k, int32_t from, int32_t to) {
    move(k, from, to);
    v(A_DEAD_CELL, target_cell_mask[to] == 0);
    v(A_TS_FROZEN, freeze_test(target_board, to) == 1);
    spread_rows(matrix, target_cell_mask, target_box_cells, n);
    v(A_TS_MATCHING, match_test(matrix, n, 0) == 0);
    const int32_t zone = zone_fill_cleared(target_board, reach, from);
    v(A_TS_CORRAL, ts_corral_check(to, zone, reach) == corral_answer::dead);
    v(A_EV_FROZEN, push_freezes_off_goal(hard_map, to) != 0);
    // Too many fencing boxes: the evaluation drops the push without a verdict.
    const corral_answer ev = ev_corral_check(to, zone, reach);
    if (ev == corral_answer::gave_up && !v.off_solution) ++t.gave_up;
    v(A_EV_CORRAL, ev == corral_answer::dead);
  };
  const std::string note = "in a stage from push " + std::to_string(root);
  for (size_t i = root; i < end; ++i) {
    const push_step p = s.pushes[i];
    const int32_t k = index[static_cast<size_t>(p.from)];
    const bool walled = k < 0 || phase_board[p.to] == CELL_WALL;
    t.judge(A_STAGE_WALLS, walled, i + 1, note);
    if (walled) return;
    index[static_cast<size_t>(p.from)] = -1;
    index[static_cast<size_t>(p.to)] = k;
    judge(verdicts{t, i + 1, false, note}, k, p.from, p.to);
    const int32_t beyond = off ? off_solution_cell(i, p, target_board) : -1;
    if (beyond < 0) continue;
    judge(verdicts{t, i + 1, true, ""}, k, p.to, beyond);
    move(k, beyond, p.to);
  }
}

// Thread A's stages: one from the start on the analysis prepare_searches left; then, as if
// phase 1 committed an arrival at every `stride`-th position, each of those analysed as
// evaluate_arrival does, on the board of the stage before, and a stage from it judging the
// next `window` pushes.
void judge_thread_a_stages(const known_solution& s, size_t stride, size_t window, tally& t) {
  const size_t total = s.pushes.size();
  judge_stage(s, 0, total, true, t);
  std::vector<int32_t> before(static_cast<size_t>(cell_count));
  std::vector<uint8_t> box(static_cast<size_t>(cell_count), 0);
  for (const int32_t c : s.start_boxes) box[static_cast<size_t>(c)] = 1;
  for (size_t root = 1; root < total; ++root) {
    const push_step p = s.pushes[root - 1];
    box[static_cast<size_t>(p.from)] = 0;
    box[static_cast<size_t>(p.to)] = 1;
    if (root % stride != 0) continue;
    for (int32_t c = 0; c < cell_count; ++c)
      before[static_cast<size_t>(c)] =
          phase_board[c] == CELL_WALL ? CELL_WALL : (box[static_cast<size_t>(c)] ? CELL_BOX : CELL_FLOOR);
    // The position off the solution first: each analysis rewrites the globals.
    const int32_t off = off_solution_cell(root, p, before.data());
    if (off >= 0) {
      std::vector<int32_t> moved = before;
      moved[static_cast<size_t>(p.to)] = CELL_FLOOR;
      moved[static_cast<size_t>(off)] = CELL_BOX;
      const int32_t off_zone = zone_fill_cleared(moved.data(), reach, p.to);
      verdicts{t, root, true, ""}(A_ANALYSIS, analyse_position(moved.data(), off_zone) == 0);
    }
    const int32_t zone = zone_fill_cleared(before.data(), reach, p.from);
    const int32_t a = analyse_position(before.data(), zone);
    t.judge(A_ANALYSIS, a == 0, root);
    if (a != 1) return;
    judge_stage(s, root, std::min(total, root + window), false, t);
  }
}

// The side search (at most SIDE_BOXES boxes) and phase 2 on the tables copy_analysis_for_bidi
// makes of the start's analysis: a push judged as expand_box and bidi_expand_pushes judge
// it, and the position before each push as the pull from the position after it meets it.
void judge_bidirectional(const known_solution& s, tally& t) {
  using namespace thread_a;
  copy_analysis_for_bidi();
  side_corral_reset();
  bd_corral_reset();
  const bool side = bidi_box_count <= SIDE_BOXES;
  const int32_t n = bidi_box_count;
  // A pull that leaves the box on `cell`, the boxes standing as it leaves them.
  auto judge_pull = [&](verdicts v, int32_t cell) {
    v(A_PULL_DEAD_CELL, pull_cell_mask[cell] == 0);
    if (!side) return;
    spread_rows(matrix, pull_cell_mask, bidi_box_cells, n);
    v(A_SIDE_PULL_MATCHING, match_test(matrix, n, 0) == 0);
  };
  auto judge = [&](verdicts v, int32_t from, int32_t to) {
    bidi_move_box(from, to);
    v(A_DEAD_CELL, push_cell_mask[to] == 0);
    const int32_t zone = zone_fill_cleared(bidi_board, reach, from);
    if (side) {
      v(A_SIDE_FROZEN, freeze_test(bidi_board, to) == 1);
      spread_rows(matrix, push_cell_mask, bidi_box_cells, n);
      v(A_SIDE_MATCHING, match_test(matrix, n, 0) == 0);
      v(A_SIDE_CORRAL, side_corral_check(to, zone) == corral_answer::dead);
    }
    v(A_P2_FROZEN, frozen_goal_check(bidi_board, bidi_dead_map, to, zone) == 1);
    v(A_P2_CORRAL, bd_corral_check(to, zone) != corral_answer::not_dead);
  };
  for (size_t i = 0; i < s.pushes.size(); ++i) {
    const push_step p = s.pushes[i];
    if (bidi_board[p.from] != CELL_BOX || bidi_board[p.to] != CELL_FLOOR) return;  // judged by the stages
    judge_pull(verdicts{t, i, false, ""}, p.from);
    const int32_t back = off_solution_pull(i, p, bidi_board);
    if (back >= 0) {
      bidi_move_box(p.from, back);
      judge_pull(verdicts{t, i, true, ""}, back);
      bidi_move_box(back, p.from);
    }
    judge(verdicts{t, i + 1, false, "in the side search and phase 2"}, p.from, p.to);
    const int32_t off = off_solution_cell(i, p, bidi_board);
    if (off < 0) continue;
    judge(verdicts{t, i + 1, true, ""}, p.to, off);
    bidi_move_box(off, p.to);
  }
}

int32_t state_regions[MAX_CELLS];
int32_t labels[MAX_CELLS];

// Thread B's board with the box on `origin` moved to `to`, the player then on `player`, and
// the corral test's labels as push_box_moves builds them: the regions of free cells before
// the move, and over the region of the lifted box the pieces that its new cell cuts it into
// on the cut map, the player's labelled 1.
void move_with_labels(int32_t origin, int32_t to, int32_t player) {
  using thread_b::work_board;
  std::fill(state_regions, state_regions + cell_count, 0);
  int32_t regions = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (work_board[c] == CELL_FLOOR && state_regions[c] == 0) label_fill(work_board, state_regions, c, ++regions);
  work_board[origin] = CELL_FLOOR;
  cut_map_build(work_board, origin);
  const int32_t pieces = cut_map_pieces(to);
  for (int32_t c = 0; c < cell_count; ++c) labels[c] = state_regions[c] == 0 ? 0 : pieces + state_regions[c];
  cut_map_label_pieces(to, player, labels, 1, 2);
  labels[to] = 0;
  work_board[to] = CELL_BOX;
}

// Thread B's general search on the copies the driver made of the start's analysis: a push
// judged as push_box_moves judges it, and the position before each push as pull_box_moves
// meets it, pulled back from the position after it. On a level whose goals lie in one
// room thread B starts with the goal-room search, whose corral test refuses, in room mode,
// every push that freezes a box.
void judge_thread_b(const known_solution& s, tally& t) {
  using namespace thread_b;
  reset_tables();
  const bool room = level_solved == 0 && goal_room_flag != 0 && goal_zone_count == 1;
  const int32_t n = reverse_box_count;
  for (int32_t i = 0; i < n; ++i) box_list[i] = start_box_list[i];
  std::vector<int32_t> index(static_cast<size_t>(cell_count), -1);
  for (int32_t i = 0; i < n; ++i) index[static_cast<size_t>(box_list[i])] = i;
  auto move = [&](int32_t j, int32_t from, int32_t to) {
    box_list[j] = to;
    work_board[from] = CELL_FLOOR;
    work_board[to] = CELL_BOX;
  };
  auto judge_pull = [&](verdicts v, int32_t cell) {
    v(B_PULL_DEAD_CELL, pull_start_mask[cell] == 0);
    v(B_PULL_MATCHING, mask_match_test(pull_start_mask, box_list, n) == 0);
  };
  auto judge = [&](verdicts v, int32_t j, int32_t from, int32_t to) {
    box_list[j] = to;
    move_with_labels(from, to, from);
    v(B_DEAD_CELL, push_goal_mask[to] == 0);
    v(B_FROZEN, freeze_test(work_board, to) == 1);
    v(B_MATCHING, mask_match_test(push_goal_mask, box_list, n) == 0);
    room_mode = 0;
    v(B_CORRAL, corral_test_regions(to, from, labels) == corral_verdict::deadlock);
    // The goal-room search's forward stage labels the regions itself.
    if (room) {
      room_mode = 1;
      v(B_ROOM_CORRAL, corral_test(to, from) == corral_verdict::deadlock);
      room_mode = 0;
    }
  };
  for (size_t i = 0; i < s.pushes.size(); ++i) {
    const push_step p = s.pushes[i];
    if (work_board[p.from] != CELL_BOX || work_board[p.to] != CELL_FLOOR) return;  // judged by the stages
    const int32_t j = index[static_cast<size_t>(p.from)];
    judge_pull(verdicts{t, i, false, ""}, p.from);
    const int32_t back = off_solution_pull(i, p, work_board);
    if (back >= 0) {
      move(j, p.from, back);
      judge_pull(verdicts{t, i, true, ""}, back);
      move(j, back, p.from);
    }
    index[static_cast<size_t>(p.from)] = -1;
    index[static_cast<size_t>(p.to)] = j;
    judge(verdicts{t, i + 1, false, ""}, j, p.from, p.to);
    const int32_t off = off_solution_cell(i, p, work_board);
    if (off < 0) continue;
    judge(verdicts{t, i + 1, true, ""}, j, p.to, off);
    move(j, off, p.to);
  }
}

// Where thread A's stages along a solution are rooted, and how many pushes each judges.
struct stage_plan {
  size_t stride;
  size_t window;
};

void judge_level(const known_solution& s, const stage_plan& stages, tally& t) {
  t.level = &s;
  ++t.levels;
  t.positions += static_cast<int64_t>(s.pushes.size());
  const bool pair_takes_it = level_status == STATUS_OK;
  // As the driver prepares a level: dead ends walled, and for the pair the analysis and
  // thread B's copies of it.
  if (pair_takes_it) {
    prepare_searches();
  } else {
    wall_dead_ends();
  }
  judge_walls(s, t);
  judge_feature_search(s, t);
  if (!pair_takes_it) return;
  // prepare_searches ran the analysis of the start; a start it calls dead is a rejection.
  const int32_t start = analyse_position(board, player_start);
  t.judge(A_ANALYSIS, start == 0, 0);
  if (start != 1) return;
  const int32_t analysed_boxes = box_count;
  judge_bidirectional(s, t);
  if (analysed_boxes <= thread_b::STATE_BOXES) judge_thread_b(s, t);
  judge_thread_a_stages(s, stages.stride, stages.window, t);
}

TEST(KnownSolutions, NoDeadlockTestCallsAPositionOfAKnownSolutionDead) {
  const std::string path = std::string(PUSHSOLVE_SOURCE_DIR) + "/../shared/levels/" + SOLUTIONS_FILE;
  std::ifstream in(path);
  if (!in) {
    // CI lays the shared folder beside its clone, so there a missing file is a fault.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "no " << path;
    GTEST_SKIP() << "no " << path;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> entries = entries_of(text.str());
  ASSERT_FALSE(entries.empty()) << path;

  use_test_forward_arena();
  use_test_reverse_arena();
  stop_flag = STOP_NONE;
  set_deadline_in_ms(3600 * 1000);
  const size_t every = static_cast<size_t>(sampling("PUSHSOLVE_KNOWN_EVERY", DEFAULT_EVERY));
  const stage_plan stages{static_cast<size_t>(sampling("PUSHSOLVE_KNOWN_ROOTS", DEFAULT_ROOTS)),
                          static_cast<size_t>(sampling("PUSHSOLVE_KNOWN_STAGE", DEFAULT_STAGE))};
  const auto started = std::chrono::steady_clock::now();
  tally t;
  int64_t replay_faults = 0;
  for (size_t e = 0; e < entries.size(); e += every) {
    known_solution s;
    std::string why;
    if (!read_solution(entries[e], s, why)) {
      ++replay_faults;
      ADD_FAILURE() << s.title << ": the solution does not replay: " << why;
      continue;
    }
    judge_level(s, stages, t);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::cout << "known solutions: " << t.levels << " levels, " << t.positions << " positions after a push, "
            << seconds << " s; positions judged:";
  for (int32_t d = 0; d < DETECTORS; ++d)
    std::cout << "\n  " << DETECTOR_NAMES[d] << ": " << t.judged[d] << " (off the solutions " << t.off_claims[d]
              << " of " << t.off_judged[d] << " called dead)";
  std::cout << "\n  the evaluation's corral test gave up on " << t.gave_up << "\n";
  EXPECT_EQ(replay_faults, 0);
  // Over all the levels every test met positions of the solutions and called some positions
  // off them dead (a sample may miss the few levels a test takes).
  for (int32_t d = 0; d < DETECTORS && every == 1; ++d) {
    EXPECT_GT(t.judged[d], 0) << DETECTOR_NAMES[d];
    if (d != READER_WALLS && d != A_STAGE_WALLS) {
      EXPECT_GT(t.off_claims[d], 0) << DETECTOR_NAMES[d];
    }
  }

  std::ostringstream list;
  int64_t per_detector[DETECTORS] = {};
  for (const rejection& r : t.rejections) ++per_detector[r.d];
  for (int32_t d = 0; d < DETECTORS; ++d)
    if (per_detector[d] > 0) list << "  " << DETECTOR_NAMES[d] << ": " << per_detector[d] << "\n";
  for (size_t i = 0; i < t.rejections.size() && i < PRINTED_REJECTIONS; ++i) {
    const rejection& r = t.rejections[i];
    list << r.title << ", after push " << r.push << " of " << r.pushes << ": " << DETECTOR_NAMES[r.d];
    if (!r.note.empty()) list << " (" << r.note << ")";
    list << "\n" << r.drawing;
  }
  if (t.rejections.size() > PRINTED_REJECTIONS)
    list << "... and " << t.rejections.size() - PRINTED_REJECTIONS << " more\n";
  EXPECT_TRUE(t.rejections.empty()) << t.rejections.size()
                                    << " positions of known solutions called dead:\n" << list.str();
}

}  // namespace
