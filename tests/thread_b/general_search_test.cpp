#include "thread_b/general_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysis/box_path_writer.h"
#include "analysis/goal_zones.h"
#include "analysis/position_analysis.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "board/region_fills.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_levels.h"
#include "support/test_support.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"
#include "thread_b/tunnel_tables.h"

using namespace thread_b;

namespace {

void ensure_arenas() {
  static bool reserved = false;
  if (!reserved) reserved = reserve_working_areas() == 1;
  ASSERT_TRUE(reserved);
  arenas_ready = 1;
}


// Everything the driver hands thread B before the general search starts.
void prepare_thread_b(const std::string& level) {
  ensure_arenas();
  ASSERT_EQ(load_level(level), STATUS_OK);
  prepare_searches();
  clear_reverse_arena();
  room_mode = 0;
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
}

// The step list as the driver turns it into letters.
std::string moves_from_steps() {
  reset_writer();
  for (int32_t i = 0; i < step_count; ++i)
    EXPECT_EQ(write_box_move(step_box_to[i], step_player[i], step_box_from[i]), 1) << "step " << i;
  return std::string(solution_text);
}

int32_t zone_of(int32_t cell) {
  static int32_t mark[MAX_CELLS];
  std::memset(mark, 0, sizeof mark);
  return zone_fill(work_board, mark, cell);
}

void use_grid_as_work_board(const std::vector<std::string>& rows) {
  setup_grid(rows);
  reverse_box_count = 0;
  for (int32_t c = 0; c < cell_count; ++c) {
    work_board[c] = board[c];
    if (board[c] == CELL_BOX) box_list[reverse_box_count++] = c;
  }
}

const char* const ONE_PUSH_LEVEL =
    "#######\n"
    "#     #\n"
    "# @$. #\n"
    "#     #\n"
    "#######\n";

TEST(GeneralSearch, OneBoxMoveFromTheStartIsSolvedBeforeAnyExpansion) {
  prepare_thread_b(ONE_PUSH_LEVEL);
  ASSERT_EQ(goal_zone_count, 1);
  ASSERT_EQ(general_search(), search_result::solved);
  ASSERT_EQ(step_count, 1);
  EXPECT_EQ(step_box_from[0], cell_at(2, 3));
  EXPECT_EQ(step_box_to[0], cell_at(2, 4));
  EXPECT_EQ(step_player[0], cell_at(1, 1));
  EXPECT_EQ(last_zone, cell_at(1, 1));
  EXPECT_EQ(running_board[cell_at(2, 3)], CELL_FLOOR);
  EXPECT_EQ(running_board[cell_at(2, 4)], CELL_BOX);
  EXPECT_EQ(meet_node, nullptr);
  const std::string moves = moves_from_steps();
  EXPECT_EQ(moves, "R");
  EXPECT_TRUE(independent_replay(ONE_PUSH_LEVEL, moves));
}

// The player starts in a dead end that the analysis walls up: the start's player cell is a
// wall on thread B's board, and the states after the first push must still get the zone
// of the floor the player walks on, or they cannot meet the goal configuration.
const char* const WALLED_START_LEVEL =
    "#######\n"
    "###@###\n"
    "#     #\n"
    "# $ . #\n"
    "#     #\n"
    "#######\n";

TEST(GeneralSearch, PlayerStartingInAWalledDeadEndStillMeetsTheGoalAtOnce) {
  prepare_thread_b(WALLED_START_LEVEL);
  ASSERT_EQ(work_board[player_start], CELL_WALL);
  ASSERT_EQ(general_search(), search_result::solved);
  ASSERT_EQ(step_count, 1);
  EXPECT_EQ(step_box_from[0], cell_at(3, 2));
  EXPECT_EQ(step_box_to[0], cell_at(3, 4));
  EXPECT_EQ(step_player[0], cell_at(2, 1));
  const std::string moves = moves_from_steps();
  EXPECT_TRUE(independent_replay(WALLED_START_LEVEL, moves)) << moves;
}

// The goal in the doorway splits the goal configuration's floor into two rooms.
const char* const TWO_ROOM_LEVEL =
    "##########\n"
    "#   #    #\n"
    "#   .    #\n"
    "#   #  $ #\n"
    "#  @#    #\n"
    "#   #    #\n"
    "##########\n";

TEST(GeneralSearch, EachGoalRegionBecomesARootOfBucketZero) {
  prepare_thread_b(TWO_ROOM_LEVEL);
  ASSERT_EQ(goal_zone_count, 2);
  ASSERT_EQ(general_search(), search_result::solved);

  // Solved on the start side, so both roots still wait in bucket 0, in goal-zone order.
  const state_node* first = rev_heads[0];
  ASSERT_NE(first, nullptr);
  const state_node* second = first->next;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->next, nullptr);
  EXPECT_EQ(rev_tails[0], second);
  EXPECT_EQ(first->zone, goal_zone_cells[0]);
  EXPECT_EQ(second->zone, goal_zone_cells[1]);
  for (const state_node* root : {first, second}) {
    EXPECT_EQ(root->kind, 1);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(root->moved, reverse_box_count);
    EXPECT_EQ(root->cells[0], cell_at(2, 4));
  }
  for (int32_t b = 1; b < QUEUE_BUCKETS; ++b) EXPECT_EQ(rev_heads[b], nullptr) << b;

  // The solution ends with the player in the room it pushed from.
  ASSERT_GE(step_count, 1);
  EXPECT_EQ(step_box_to[step_count - 1], cell_at(2, 4));
  EXPECT_EQ(step_player[step_count - 1], cell_at(1, 5));
  const std::string moves = moves_from_steps();
  EXPECT_TRUE(independent_replay(TWO_ROOM_LEVEL, moves)) << moves;
}

TEST(GeneralSearch, WithoutGoalRegionsTheGoalSideIsEmpty) {
  prepare_thread_b(MICROBAN_1);
  goal_zone_count = 0;
  EXPECT_EQ(general_search(), search_result::unsolvable);
  EXPECT_EQ(step_count, 0);
  EXPECT_EQ(meet_node, nullptr);
  EXPECT_GT(node_count, 0);  // the start side did run
  for (int32_t b = 0; b < QUEUE_BUCKETS; ++b) EXPECT_EQ(rev_heads[b], nullptr);
}

TEST(GeneralSearch, StopsOnTheFlagTheDeadlineOrMissingArenas) {
  prepare_thread_b(MICROBAN_2);
  stop_flag = STOP_NOW;
  EXPECT_EQ(general_search(), search_result::gave_up);
  stop_flag = STOP_NONE;

  prepare_thread_b(MICROBAN_2);
  set_deadline_in_ms(-1);
  EXPECT_EQ(general_search(), search_result::gave_up);

  prepare_thread_b(MICROBAN_2);
  arenas_ready = 0;
  EXPECT_EQ(general_search(), search_result::no_solution);
  arenas_ready = 1;
}

struct level_case {
  const char* name;
  const char* text;
};

const level_case SMALL_LEVELS[] = {
    {"Microban 1", MICROBAN_1},
    {"Microban 2", MICROBAN_2},
    {"Microban 3",
     "  ####\n"
     "###  ####\n"
     "#     $ #\n"
     "# #  #$ #\n"
     "# . .#@ #\n"
     "#########\n"},
    {"Microban 4",
     "########\n"
     "#      #\n"
     "# .**$@#\n"
     "#      #\n"
     "#####  #\n"
     "    ####\n"},
    {"Microban 5",
     " #######\n"
     " #     #\n"
     " # .$. #\n"
     "## $@$ #\n"
     "#  .$. #\n"
     "#      #\n"
     "########\n"},
    {"Microban 6",
     "###### #####\n"
     "#    ###   #\n"
     "# $$     #@#\n"
     "# $ #...   #\n"
     "#   ########\n"
     "#####\n"},
};

TEST(GeneralSearch, SolvesSmallLevelsAndTheStepsReplay) {
  for (const level_case& level : SMALL_LEVELS) {
    SCOPED_TRACE(level.name);
    prepare_thread_b(level.text);
    ASSERT_EQ(general_search(), search_result::solved);
    ASSERT_GT(step_count, 0);
    ASSERT_LE(step_count, STEP_LIMIT);
    const std::string moves = moves_from_steps();
    EXPECT_TRUE(independent_replay(level.text, moves)) << moves;
  }
}

// A solvable level's start side finds the goal configuration by itself unless it is cut
// short by its node budget, so the goal side's meeting is set up by hand: one start-side
// state, the box one push short of its goal, and the goal-side root.
TEST(GeneralSearch, GoalSideMeetingJoinsBothChains) {
  const char* const level =
      "#######\n"
      "#     #\n"
      "#@ $ .#\n"
      "#     #\n"
      "#######\n";
  prepare_thread_b(level);
  ASSERT_EQ(reverse_box_count, 1);
  build_tunnel_tables();
  reset_tables();
  for (int32_t b = 0; b < QUEUE_BUCKETS; ++b)
    rev_heads[b] = rev_tails[b] = fwd_heads[b] = fwd_tails[b] = nullptr;
  rev_top = fwd_top = 0;
  std::memcpy(running_board, board, sizeof running_board);
  last_zone = player_start;
  step_count = 0;
  for (int32_t c = 0; c < cell_count; ++c)
    if (work_board[c] != CELL_WALL) work_board[c] = CELL_FLOOR;

  auto store = [](int32_t box, int32_t player, int8_t kind) {
    box_list[0] = box;
    work_board[box] = CELL_BOX;
    const int32_t zone = zone_of(player);
    state_node* slot = find_node(zone);
    EXPECT_EQ(slot->zone, 0);
    for (int32_t i = 0; i < reverse_box_count; ++i) slot->cells[i] = int16_t(box_list[i]);
    slot->zone = int16_t(zone);
    slot->moved = int8_t(kind == 2 ? 0 : reverse_box_count);
    slot->kind = kind;
    slot->parent = nullptr;
    ++node_count;
    work_board[box] = CELL_FLOOR;
    return slot;
  };
  state_node* start_side = store(cell_at(2, 4), cell_at(2, 3), 2);
  state_node* root = store(cell_at(2, 5), cell_at(2, 4), 1);
  append(goal_side_queue, 0, root);

  ASSERT_EQ(expand_goal_state(), step_result::reached);
  ASSERT_EQ(meet_node, start_side);
  EXPECT_EQ(meet_node->parent, root);
  write_goal_chain();
  ASSERT_EQ(step_count, 2);
  EXPECT_EQ(step_box_from[0], cell_at(2, 3));
  EXPECT_EQ(step_box_to[0], cell_at(2, 4));
  EXPECT_EQ(step_box_from[1], cell_at(2, 4));
  EXPECT_EQ(step_box_to[1], cell_at(2, 5));
  EXPECT_EQ(last_zone, root->zone);
  const std::string moves = moves_from_steps();
  EXPECT_EQ(moves, "rRR");
  EXPECT_TRUE(independent_replay(level, moves)) << moves;
}

TEST(ZoneTerm, CountsTheFloorPiecesOutsideThePlayersRegion) {
  struct term_case {
    std::vector<std::string> rows;
    int32_t expected;
  };
  const term_case cases[] = {
      {{"############", "#@         #", "############"}, 4},
      {{"############", "#@ $       #", "############"}, 3},
      // The piece left of the player has smaller cells than the player's region.
      {{"############", "#  $@      #", "############"}, 3},
      {{"############", "#@ $ $     #", "############"}, 2},
      {{"############", "#@ $ $ $   #", "############"}, 1},
      {{"############", "#@ $ $ $ $ #", "############"}, 0},
      {{"############", "#@$ $ $ $ $ #", "############"}, 0},
      // Two rows: the boxes seal off one corner only.
      {{"######", "#@   #", "#  $$#", "#  $ #", "######"}, 3},
  };
  for (const term_case& c : cases) {
    SCOPED_TRACE(c.rows[1]);
    use_grid_as_work_board(c.rows);
    EXPECT_EQ(zone_term(zone_of(player_start)), c.expected);
  }
}

TEST(GoalSideBucket, RoundsTheWeightedSumAndCapsItAt53) {
  use_grid_as_work_board({"########", "#@ $ $ #", "########"});
  ASSERT_EQ(reverse_box_count, 2);
  const int32_t zone = zone_of(player_start);
  const int32_t term = zone_term(zone);
  ASSERT_EQ(term, 2);
  std::memset(visit_weight, 0, sizeof visit_weight);
  weight_scale = 0.125;  // exact in binary, so every product below is exact
  struct bucket_case {
    int32_t first, second;  // visit weights of the two box cells
    int32_t weight;
  };
  const bucket_case cases[] = {
      {400, 80, 53},  // 60 + 0.5 truncates to 60, capped at 53
      {400, 24, 53},  // 53 + 0.5 truncates to 53
      {400, 20, 53},  // 52.5 + 0.5: a half rounds up
      {400, 19, 52},  // 52.375 + 0.5 truncates to 52
      {0, 0, 0},
      {90000, 90000, 53},
  };
  for (const bucket_case& c : cases) {
    SCOPED_TRACE(c.first + c.second);
    visit_weight[box_list[0]] = c.first;
    visit_weight[box_list[1]] = c.second;
    EXPECT_EQ(goal_side_bucket(zone), c.weight + term);
  }
}

TEST(StepList, StepsAfterTheTwoHundredthAreDroppedButStillFollowed) {
  setup_grid({"######", "#@$  #", "######"});
  std::memcpy(running_board, board, sizeof running_board);
  step_count = 0;
  const int32_t a = cell_at(1, 2);
  const int32_t b = cell_at(1, 3);
  for (int32_t i = 0; i < STEP_LIMIT + 1; ++i) {
    const bool forth = i % 2 == 0;
    append_step(forth ? a : b, forth ? b : a, 100 + i);
  }
  ASSERT_EQ(step_count, STEP_LIMIT);
  EXPECT_EQ(step_box_from[0], a);
  EXPECT_EQ(step_box_to[0], b);
  EXPECT_EQ(step_player[0], 100);
  EXPECT_EQ(step_box_from[STEP_LIMIT - 1], b);
  EXPECT_EQ(step_box_to[STEP_LIMIT - 1], a);
  EXPECT_EQ(step_player[STEP_LIMIT - 1], 100 + STEP_LIMIT - 1);
  // The 201st move (a to b) is not stored, yet the board and zone show it.
  EXPECT_EQ(last_zone, 100 + STEP_LIMIT);
  EXPECT_EQ(running_board[a], CELL_FLOOR);
  EXPECT_EQ(running_board[b], CELL_BOX);
}

TEST(StepList, ChainsAreWrittenInPlayingOrderWithTheirFallbackCells) {
  use_grid_as_work_board({"#######", "#@$ $ #", "#     #", "#######"});
  ASSERT_EQ(reverse_box_count, 2);
  std::memcpy(running_board, board, sizeof running_board);
  step_count = 0;
  const int32_t b0 = box_list[0];
  const int32_t b1 = box_list[1];
  const int32_t below0 = b0 + board_width;
  const int32_t below1 = b1 + board_width;
  auto make = [](state_node& node, int32_t first, int32_t second, int32_t moved,
                 state_node* parent) {
    node = state_node{};
    node.cells[0] = static_cast<int16_t>(first);
    node.cells[1] = static_cast<int16_t>(second);
    node.zone = static_cast<int16_t>(cell_at(1, 1));
    node.moved = static_cast<int8_t>(moved);
    node.kind = 2;
    node.parent = parent;
  };
  state_node root, middle, same, last;
  make(root, below0, b1, 0, nullptr);         // box 0 down
  make(middle, below0, below1, 1, &root);     // box 1 down
  make(same, below0, below1, 0, &middle);     // same boxes, other region: fallback cell
  make(last, b0, below1, 0, &same);           // box 0 back up
  write_start_chain(&last);
  ASSERT_EQ(step_count, 4);
  const int32_t from[] = {b0, b1, below0, below0};
  const int32_t to[] = {below0, below1, below0, b0};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(step_box_from[i], from[i]) << i;
    EXPECT_EQ(step_box_to[i], to[i]) << i;
  }
  EXPECT_EQ(last.parent, &same);
  EXPECT_EQ(same.parent, &middle);
  EXPECT_EQ(middle.parent, &root);
  EXPECT_EQ(root.parent, nullptr);

  // Goal chain from a meeting: the fallback of a step without a box change is the cell of
  // the box moved into the state after it.
  std::memcpy(running_board, board, sizeof running_board);
  running_board[b0] = CELL_FLOOR;
  running_board[below0] = CELL_BOX;
  step_count = 0;
  state_node goal_root, pulled, met;
  make(goal_root, below0, below1, reverse_box_count, nullptr);
  goal_root.kind = 1;
  goal_root.zone = static_cast<int16_t>(cell_at(1, 3));
  make(pulled, below0, below1, 1, &goal_root);  // same boxes, player elsewhere
  pulled.kind = 1;
  make(met, below0, b1, 0, &pulled);
  meet_node = &met;
  write_goal_chain();
  meet_node = nullptr;
  ASSERT_EQ(step_count, 2);
  EXPECT_EQ(step_box_from[0], b1);
  EXPECT_EQ(step_box_to[0], below1);
  EXPECT_EQ(step_box_from[1], below1);
  EXPECT_EQ(step_box_to[1], below1);
  EXPECT_EQ(step_player[1], cell_at(1, 3));
  EXPECT_EQ(last_zone, cell_at(1, 3));
}

}  // namespace
