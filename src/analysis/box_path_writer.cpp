#include "analysis/box_path_writer.h"

#include <cstring>

#include "base/move_string.h"
#include "board/region_fills.h"

int32_t writer_board[MAX_CELLS];
int32_t writer_player;

namespace {

constexpr int32_t RECORD_LIMIT = 10000;
constexpr int32_t STATE_LIMIT = 4 * MAX_CELLS;

// Letters in solution_text, so appending never rescans the buffer.
int32_t text_length;

// Push records of the box-path search and the per-state bests (state = box cell * 4 +
// direction of the push that brought the box there). Private to each thread.
thread_local int32_t record_parent[RECORD_LIMIT];
thread_local int32_t record_pushes[RECORD_LIMIT];
thread_local int32_t record_from[RECORD_LIMIT];
thread_local int32_t record_steps[RECORD_LIMIT];
thread_local int32_t record_to[RECORD_LIMIT];
thread_local int32_t state_pushes[STATE_LIMIT];
thread_local int32_t state_steps[STATE_LIMIT];
thread_local int32_t chain_scratch[RECORD_LIMIT];

bool inside(int32_t cell) { return cell >= 0 && cell < cell_count; }

// Callers may empty solution_text themselves; notice that (and any other edit that moved
// the end) before trusting the cached length.
void sync_length() {
  if (solution_text[0] == '\0') {
    text_length = 0;
  } else if (text_length <= 0 || text_length > MAX_SOLUTION_LETTERS ||
             solution_text[text_length] != '\0' || solution_text[text_length - 1] == '\0') {
    text_length = int32_t(strnlen(solution_text, MAX_SOLUTION_LETTERS));
  }
}

// Letters that do not fit are dropped; the replay then rejects the string.
void append_letter(int32_t code) {
  sync_length();
  if (text_length >= MAX_SOLUTION_LETTERS) return;
  solution_text[text_length++] = move_letters[code][0];
  solution_text[text_length] = '\0';
}

int32_t direction_of(int32_t delta) {
  for (int32_t d = 0; d < 4; ++d)
    if (dir_offset[d] == delta) return d;
  return -1;
}

}  // namespace

void reset_writer() {
  solution_text[0] = '\0';
  text_length = 0;
  for (int32_t c = 0; c < cell_count; ++c) writer_board[c] = board[c];
  writer_player = player_start;
}

// Shortest walk, written backwards from a fill out of dest; among equally short walks the
// one that keeps going straight, then turns clockwise, is taken.
void walk_player_to(int32_t dest, int32_t src) {
  if (src == dest || !inside(src) || !inside(dest)) return;
  int32_t dist[MAX_CELLS];
  distance_fill(writer_board, dist, dest);
  if (dist[src] <= 1) return;
  int32_t c = src;
  int32_t prev = 0;
  for (int32_t remaining = dist[src] - 1; remaining > 0; --remaining) {
    int32_t taken = -1;
    for (int32_t turn = 0; turn < 4; ++turn) {
      const int32_t d = (prev + turn) & 3;
      const int32_t n = c + dir_offset[d];
      if (inside(n) && dist[n] == remaining) {
        taken = d;
        c = n;
        break;
      }
    }
    if (taken < 0) return;  // cannot happen on a breadth-first fill
    append_letter(taken);
    prev = taken;
  }
}

void write_push_chain(int32_t record, const int32_t* parent, const int32_t* from,
                      const int32_t* to) {
  // Collect the chain, then write it root first (no recursion: chains can be long).
  int32_t length = 0;
  for (int32_t i = record; i >= 0; i = parent[i]) {
    if (length == RECORD_LIMIT) return;
    chain_scratch[length++] = i;
  }
  while (length > 0) {
    const int32_t i = chain_scratch[--length];
    const int32_t f = from[i];
    const int32_t t = to[i];
    const int32_t d = direction_of(t - f);
    if (d < 0) return;
    walk_player_to(2 * f - t, writer_player);
    append_letter(4 + d);
    writer_board[f] = CELL_FLOOR;
    writer_board[t] = CELL_BOX;
    writer_player = f;
  }
}

namespace {

// Breadth-first over pushes from the box on f to t, fewest pushes first, then fewest steps.
// Returns the best record or -1. improvement_cap bounds how many records may re-reach a
// known state with fewer steps; overflow reports that the record arrays ran out.
int32_t search_box_path(int32_t t, int32_t f, const int32_t* final_region,
                        int32_t improvement_cap, bool* overflow) {
  *overflow = false;
  // A push from the player's side costs the walk there plus the push itself, which is the
  // fill's distance (it counts from 1).
  int32_t reach[MAX_CELLS];
  distance_fill(writer_board, reach, writer_player);

  const int32_t state_cells = 4 * cell_count;
  std::memset(state_pushes, 0, sizeof(int32_t) * size_t(state_cells));
  std::memset(state_steps, 0, sizeof(int32_t) * size_t(state_cells));

  int32_t count = 0;
  int32_t best = -1;
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t m = f + dir_offset[d];
    const int32_t behind = f - dir_offset[d];
    if (!inside(m) || !inside(behind) || writer_board[m] != CELL_FLOOR || reach[behind] == 0)
      continue;
    const int32_t r = count++;
    record_parent[r] = -1;
    record_pushes[r] = 1;
    record_from[r] = f;
    record_steps[r] = reach[behind];
    record_to[r] = m;
    state_pushes[m * 4 + d] = 1;
    state_steps[m * 4 + d] = reach[behind];
    if (m == t && final_region[f] != 0 && (best < 0 || record_steps[r] < record_steps[best]))
      best = r;
  }
  if (best >= 0) return best;

  // The box leaves f, so f is floor for the rest of the search.
  writer_board[f] = CELL_FLOOR;
  int32_t improvements = 0;
  for (int32_t i = 0; i < count && !*overflow; ++i) {
    const int32_t k = record_pushes[i];
    if (best >= 0 && k >= record_pushes[best]) break;
    const int32_t c = record_to[i];
    const int32_t s = record_steps[i];
    writer_board[c] = CELL_BOX;
    distance_fill(writer_board, reach, record_from[i]);
    writer_board[c] = CELL_FLOOR;
    const int32_t j = direction_of(c - record_from[i]);
    for (int32_t turn = 0; turn < 4; ++turn) {
      const int32_t d = (j + turn) & 3;
      const int32_t m = c + dir_offset[d];
      const int32_t behind = c - dir_offset[d];
      if (!inside(m) || !inside(behind) || writer_board[m] != CELL_FLOOR) continue;
      const int32_t q = reach[behind];
      if (q == 0) continue;
      const int32_t state = m * 4 + d;
      const int32_t pushes = k + 1;
      const int32_t steps = s + q;
      const bool fresh = state_pushes[state] == 0;
      if (!fresh && !(state_pushes[state] == pushes && state_steps[state] > steps)) continue;
      if (!fresh && improvements >= improvement_cap) continue;
      if (count == RECORD_LIMIT) {
        *overflow = true;
        break;
      }
      if (!fresh) ++improvements;
      const int32_t r = count++;
      record_parent[r] = i;
      record_pushes[r] = pushes;
      record_from[r] = c;
      record_steps[r] = steps;
      record_to[r] = m;
      state_pushes[state] = pushes;
      state_steps[state] = steps;
      if (m == t && final_region[c] != 0 &&
          (best < 0 || pushes < record_pushes[best] ||
           (pushes == record_pushes[best] && steps < record_steps[best])))
        best = r;
    }
  }
  writer_board[f] = CELL_BOX;
  return best;
}

}  // namespace

int32_t write_box_move(int32_t t, int32_t z, int32_t f) {
  if (!inside(t) || !inside(z) || !inside(f) || !inside(writer_player)) return 0;
  // No box on f, or t taken by a wall or another box: no push sequence can exist, and the
  // region test below must not overwrite t.
  if (writer_board[f] != CELL_BOX || (t != f && writer_board[t] != CELL_FLOOR)) return 0;

  // Where the player may stand once the box is on t: the last push must end inside it.
  int32_t final_region[MAX_CELLS];
  writer_board[f] = CELL_FLOOR;
  writer_board[t] = CELL_BOX;
  distance_fill(writer_board, final_region, z);
  writer_board[t] = CELL_FLOOR;
  writer_board[f] = CELL_BOX;

  bool overflow = false;
  int32_t best = search_box_path(t, f, final_region, RECORD_LIMIT, &overflow);
  if (best < 0 && overflow) {
    // Step improvements filled the records before the box got there. Search again leaving
    // room for every (cell, direction) state, so a path is still found with the fewest
    // pushes, though not always with the fewest steps.
    int32_t states = 4;  // f itself
    for (int32_t c = 0; c < cell_count; ++c)
      if (writer_board[c] == CELL_FLOOR) states += 4;
    const int32_t spare = states < RECORD_LIMIT ? RECORD_LIMIT - states : 0;
    best = search_box_path(t, f, final_region, spare, &overflow);
  }
  if (best < 0) return 0;

  write_push_chain(best, record_parent, record_from, record_to);
  return 1;
}
