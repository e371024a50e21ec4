/*
 * Saves and restores the global state a stage starts from, so that a failed line of stages can be
 * taken back. save_stage_start copies the analysed problem, the plan, the step log and the path
 * writer's state into a ring record, and restore_stage_start copies them back. A restore doesn't
 * alter the record, so it can be repeated after other code has overwritten the globals.
 */
#include "thread_a/stages/stage_snapshot.h"

#include <cstring>

#include "analysis/box_path_writer.h"
#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "board/board_model.h"
#include "thread_a/common/step_log.h"
#include "thread_a/plan/plan_extraction.h"

namespace thread_a {

namespace {

struct stage_start {
  // The current problem.
  int32_t phase_board[MAX_CELLS];
  int32_t box_count;
  int32_t box_start_cells[MAX_BOXES];
  int32_t goal_cells[MAX_BOXES];
  int32_t player_start_zone;
  uint64_t goal_mask[MAX_CELLS];
  uint64_t start_cell_mask[MAX_CELLS];
  int32_t dead_map[MAX_CELLS];
  int32_t analysis_matrix[64 * 64];
  // Its plan.
  int32_t plan_count;
  int32_t plan_kind;
  int32_t plan_cell[PLAN_ENTRIES];
  int32_t plan_sides[PLAN_ENTRIES];
  int32_t plan_row[MAX_BOXES][MATCH_COLUMNS];
  // The way there.
  int32_t step_log_count;
  int32_t step_log_overflow;
  int16_t step_log_from[STEP_LOG_SLOTS];
  int16_t step_log_to[STEP_LOG_SLOTS];
  int16_t step_log_player[STEP_LOG_SLOTS];
  uint8_t step_log_checkpoint[STEP_LOG_SLOTS];
  // Only the length is kept; the letters themselves stay in solution_text and are cut back to this
  // count.
  int32_t text_length;
  int32_t writer_board[MAX_CELLS];
  int32_t writer_player;
};

// Stage 17 lands in slot 0 again and replaces stage 0, so a record lasts until the stage 17 places
// later is saved.
stage_start records[STAGE_SNAPSHOT_SLOTS];

// Deduces one type and length for both arrays, so a record field whose size differs from its
// global's doesn't compile.
template <typename T, size_t N>
void copy(T (&to)[N], const T (&from)[N]) {
  std::memcpy(to, from, sizeof(to));
}

}  // namespace

void save_stage_start(int32_t slot) {
  stage_start& s = records[slot % STAGE_SNAPSHOT_SLOTS];
  copy(s.phase_board, phase_board);
  s.box_count = box_count;
  copy(s.box_start_cells, box_start_cells);
  copy(s.goal_cells, goal_cells);
  s.player_start_zone = player_start_zone;
  copy(s.goal_mask, goal_mask);
  copy(s.start_cell_mask, start_cell_mask);
  copy(s.dead_map, dead_map);
  copy(s.analysis_matrix, analysis_matrix);
  s.plan_count = plan_count;
  s.plan_kind = plan_kind;
  copy(s.plan_cell, plan_cell);
  copy(s.plan_sides, plan_sides);
  // The plain memcpy has no such check: the save goes by the record's size and the restore by the
  // global's, so both declarations must stay equal.
  std::memcpy(s.plan_row, plan_row, sizeof(s.plan_row));
  s.step_log_count = step_log_count;
  s.step_log_overflow = step_log_overflow;
  copy(s.step_log_from, step_log_from);
  copy(s.step_log_to, step_log_to);
  copy(s.step_log_player, step_log_player);
  copy(s.step_log_checkpoint, step_log_checkpoint);
  s.text_length = static_cast<int32_t>(strnlen(solution_text, MAX_SOLUTION_LETTERS));
  copy(s.writer_board, writer_board);
  s.writer_player = writer_player;
}

// Has no way to tell whether the slot was saved for this stage; the caller must stay within the
// ring's reach.
void restore_stage_start(int32_t slot) {
  const stage_start& s = records[slot % STAGE_SNAPSHOT_SLOTS];
  copy(phase_board, s.phase_board);
  box_count = s.box_count;
  copy(box_start_cells, s.box_start_cells);
  copy(goal_cells, s.goal_cells);
  player_start_zone = s.player_start_zone;
  copy(goal_mask, s.goal_mask);
  copy(start_cell_mask, s.start_cell_mask);
  copy(dead_map, s.dead_map);
  copy(analysis_matrix, s.analysis_matrix);
  plan_count = s.plan_count;
  plan_kind = s.plan_kind;
  copy(plan_cell, s.plan_cell);
  copy(plan_sides, s.plan_sides);
  std::memcpy(plan_row, s.plan_row, sizeof(plan_row));
  step_log_count = s.step_log_count;
  step_log_overflow = s.step_log_overflow;
  copy(step_log_from, s.step_log_from);
  copy(step_log_to, s.step_log_to);
  copy(step_log_player, s.step_log_player);
  copy(step_log_checkpoint, s.step_log_checkpoint);
  // The writer finds the end of the text again when the letters past it are cleared.
  const int32_t now = static_cast<int32_t>(strnlen(solution_text, MAX_SOLUTION_LETTERS));
  // With 120 letters at the save and 150 now, the 30 from index 120 on are zeroed; a text that
  // hasn't grown is left alone.
  if (now > s.text_length)
    std::memset(solution_text + s.text_length, 0, static_cast<size_t>(now - s.text_length));
  copy(writer_board, s.writer_board);
  writer_player = s.writer_player;
}

}  // namespace thread_a
