/*
 * Replays a solution letter by letter on the level, checking each step against walls and boxes
 * while counting steps and runs, and puts the counts into words.
 */
#include "optimiser/solution_numbers.h"

#include <vector>

#include "base/move_string.h"

namespace optimiser {

solution_numbers count_solution(const level_copy& level, std::string_view moves) {
  solution_numbers numbers;
  // Each box keeps its number from the start, so that a change of box is seen.
  std::vector<int32_t> box_at(static_cast<size_t>(level.cells), -1);
  for (size_t i = 0; i < level.boxes.size(); ++i) box_at[level.boxes[i]] = static_cast<int32_t>(i);
  int32_t player = level.player;
  // At -1, below 4 and unlike any code, so the first step opens its runs whether it walks or
  // pushes.
  int32_t last_code = -1;
  int32_t last_box = -1;
  for (const char letter : moves) {
    const int32_t code = move_letter_code(letter);
    // Each failure returns a fresh object, so counts made before the bad letter are dropped.
    if (code < 0) return solution_numbers{};
    // The low two bits give the direction: code 5 is a push in direction 1.
    const int32_t d = code & 3;
    const bool push = code >= 4;
    const int32_t next = player + level.offset[d];
    if (next < 0 || next >= level.cells || level.wall[next]) return solution_numbers{};
    const int32_t box = box_at[next];
    if ((box >= 0) != push) return solution_numbers{};
    if (push) {
      const int32_t to = next + level.offset[d];
      if (to < 0 || to >= level.cells || level.wall[to] || box_at[to] >= 0) return solution_numbers{};
      box_at[to] = box;
      box_at[next] = -1;
      ++numbers.pushes;
      // An equal code means the step before pushed this same box the same way, so the box needs no
      // comparing.
      if (last_code != code) ++numbers.box_lines;
      // Walks leave last_box alone, so returning to the same box adds nothing.
      if (last_box != box) ++numbers.box_changes;
      if (last_code < 4) ++numbers.pushing_sessions;
      last_box = box;
    }
    // Codes 1, 5, 5 make one player line, as only directions are compared.
    if (last_code < 0 || (last_code & 3) != d) ++numbers.player_lines;
    ++numbers.moves;
    last_code = code;
    player = next;
  }
  numbers.valid = true;
  return numbers;
}

std::string numbers_text(const solution_numbers& numbers) {
  // Zero takes the plural: "0 pushes".
  auto part = [](int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
  };
  return part(numbers.moves, "move", "moves") + ", " + part(numbers.pushes, "push", "pushes") + ", " +
         part(numbers.box_lines, "box line", "box lines") + ", " +
         part(numbers.box_changes, "box change", "box changes") + ", " +
         part(numbers.pushing_sessions, "pushing session", "pushing sessions") + ", " +
         part(numbers.player_lines, "player line", "player lines");
}

}  // namespace optimiser
