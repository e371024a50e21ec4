#include "optimiser/level_copy.h"

#include "board/board_model.h"

namespace optimiser {

namespace {

// Pulled back from the goals: a box at c came from c - d, pushed by a player at c - 2d.
void count_goal_pushes(level_copy& level) {
  level.goal_pushes.assign(static_cast<size_t>(level.cells), NO_GOAL);
  std::vector<int32_t> queue;
  for (int32_t c = 0; c < level.cells; ++c)
    if (level.goal[c] && !level.wall[c]) {
      level.goal_pushes[c] = 0;
      queue.push_back(c);
    }
  for (size_t head = 0; head < queue.size(); ++head) {
    const int32_t c = queue[head];
    for (int32_t d = 0; d < 4; ++d) {
      const int32_t from = c - level.offset[d];
      const int32_t player = from - level.offset[d];
      if (player < 0 || player >= level.cells || from < 0 || from >= level.cells) continue;
      if (level.wall[from] || level.wall[player] || level.goal_pushes[from] != NO_GOAL) continue;
      level.goal_pushes[from] = level.goal_pushes[c] + 1;
      queue.push_back(from);
    }
  }
  level.live.assign(static_cast<size_t>(level.cells), 0);
  for (int32_t c = 0; c < level.cells; ++c) level.live[c] = level.goal_pushes[c] != NO_GOAL;
}

}  // namespace

level_copy copy_level(const int32_t* codes, int32_t cells, int32_t width, int32_t player) {
  level_copy level;
  level.width = width;
  level.cells = cells;
  level.player = player;
  level.offset[0] = -width;
  level.offset[1] = 1;
  level.offset[2] = width;
  level.offset[3] = -1;
  level.wall.assign(static_cast<size_t>(cells), 0);
  level.goal.assign(static_cast<size_t>(cells), 0);
  for (int32_t c = 0; c < cells; ++c) {
    const int32_t code = codes[c];
    level.wall[c] = (code & (CELL_WALL | CELL_OUTSIDE)) != 0;
    level.goal[c] = !level.wall[c] && (code & CELL_GOAL) != 0;
    if (!level.wall[c] && (code & CELL_BOX) != 0) level.boxes.push_back(c);
  }
  // The ring of a grid is wall to the optimiser, whatever the codes say, so that no step
  // leaves the grid.
  for (int32_t c = 0; c < cells; ++c) {
    const int32_t row = c / width;
    const int32_t column = c % width;
    if (row == 0 || column == 0 || column == width - 1 || c + width >= cells) level.wall[c] = 1;
  }
  count_goal_pushes(level);
  return level;
}

level_copy copy_read_level() { return copy_level(level_cells, cell_count, board_width, replay_start); }

}  // namespace optimiser
