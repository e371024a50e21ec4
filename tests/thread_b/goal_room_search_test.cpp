#include "thread_b/goal_room_search.h"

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
#include "support/test_support.h"
#include "thread_b/corral_test.h"
#include "thread_b/general_search.h"
#include "thread_b/node_table.h"
#include "thread_b/reverse_copies.h"

using namespace thread_b;

namespace {


void use_arena() {
  use_test_reverse_arena();
  arenas_ready = 1;
  stop_flag = STOP_NONE;
  set_deadline_in_ms(600 * 1000);
}

// Everything the driver hands thread B before the goal-room search starts.
void prepare_room_search(const std::string& level) {
  use_arena();
  ASSERT_EQ(load_level(level), STATUS_OK);
  prepare_searches();
  clear_reverse_arena();
  room_mode = 1;
}

// A hand-made grid: walls on work_board, no boxes, every search table of this file cleared.
void use_grid(const std::vector<std::string>& rows) {
  use_arena();
  setup_grid(rows);
  for (int32_t c = 0; c < MAX_CELLS; ++c) {
    work_board[c] = c < cell_count && board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
    pull_start_mask[c] = 0;
    push_goal_mask[c] = 0;
    drop_cells[c] = 0;
    stuck_start[c] = 0;
    room_dist[c] = 0;
    room_target[c] = 0;
    room_map[c] = c < cell_count && board[c] == CELL_WALL ? CELL_WALL : 0;
  }
  room_scale = 0.0;
  room_mode = 1;
  reset_tables();
}

void clear_boxes() {
  for (int32_t c = 0; c < cell_count; ++c)
    if (work_board[c] != CELL_WALL) work_board[c] = CELL_FLOOR;
}

// box_list = cells (0 = taken out), 2 on work_board for the others.
void place_boxes(const std::vector<int32_t>& cells) {
  clear_boxes();
  reverse_box_count = static_cast<int32_t>(cells.size());
  for (int32_t i = 0; i < reverse_box_count; ++i) {
    box_list[i] = cells[i];
    if (cells[i] != 0) work_board[cells[i]] = CELL_BOX;
  }
}

int32_t zone_of(int32_t cell) {
  static int32_t mark[MAX_CELLS];
  std::memset(mark, 0, sizeof mark);
  return zone_fill(work_board, mark, cell);
}

// Stores the state on work_board / box_list as a node with no parent.
state_node* store_node(int32_t zone, int32_t moved, int32_t present) {
  state_node* slot = find_room_node(zone, present);
  for (int32_t i = 0; i < reverse_box_count; ++i) slot->cells[i] = static_cast<int16_t>(box_list[i]);
  slot->zone = static_cast<int16_t>(zone);
  slot->moved = static_cast<int8_t>(moved);
  slot->kind = static_cast<int8_t>(present);
  slot->parent = nullptr;
  ++node_count;
  return slot;
}

// Whether the state on work_board / box_list was stored with this zone and box count.
bool is_stored(int32_t zone, int32_t present) { return find_room_node(zone, present)->zone != 0; }

chain_entry record(const std::vector<int32_t>& cells, int32_t zone) {
  chain_entry e{};
  int32_t present = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    e.cells[i] = static_cast<int16_t>(cells[i]);
    if (cells[i] != 0) ++present;
  }
  e.zone = static_cast<int16_t>(zone);
  e.present = static_cast<int8_t>(present);
  return e;
}

// The step list as the driver turns it into letters.
std::string moves_from_steps() {
  reset_writer();
  for (int32_t i = 0; i < step_count; ++i)
    EXPECT_EQ(write_box_move(step_box_to[i], step_player[i], step_box_from[i]), 1) << "step " << i;
  return std::string(solution_text);
}

const char* const MICROBAN_98 =
    "#####\n"
    "#   ## ####\n"
    "#  $ ### .#\n"
    "# $   $  .#\n"
    "## $#####.# ####\n"
    "# $  # # .###  #\n"
    "#    # # .#  @ #\n"
    "###  # #       #\n"
    "  #### ##     ##\n"
    "        #######\n";

const char* const MICROBAN_113 =
    "   #####\n"
    "  ##   #\n"
    "###  # #\n"
    "#    . #\n"
    "#  ## #####\n"
    "#  . . #  ##\n"
    "#  # @ $   ###\n"
    "#####. #  $  #\n"
    "    ####  $  #\n"
    "       ## $ ##\n"
    "        #  ##\n"
    "        #  #\n"
    "        ####\n";

const char* const MICROBAN_138 =
    "  ####\n"
    "###  #\n"
    "#    ###\n"
    "# # . .#\n"
    "# @ ...####\n"
    "# # # #   ##\n"
    "#   # $$   #\n"
    "#####  $ $ #\n"
    "    ##$ # ##\n"
    "     #    #\n"
    "     ######\n";

const char* const MICROBAN_139 =
    " ####\n"
    "##  ####\n"
    "#   ...#\n"
    "#   ...#\n"
    "#   # ##\n"
    "#   #@ #### ####\n"
    "##### $   ###  #\n"
    "    #  ##$ $   #\n"
    "   ###     $$  #\n"
    "   # $  ##   ###\n"
    "   #    ######\n"
    "   ######\n";

// Microban 98 with a box on a goal at the mouth of a pocket: pushing it in would only bury
// it, so the analysis makes it a wall while the level's board keeps the box.
const char* const MICROBAN_98_WITH_A_FIXED_BOX =
    "#####\n"
    "#   ## ####\n"
    "#  $ ### .#\n"
    "# $   $  .#\n"
    "## $#####.# ####\n"
    "# $  # # .###  #\n"
    "#    # # .#  @ #\n"
    "###  # #       #\n"
    "  #### ##     ##\n"
    "        ##*####\n"
    "         # #\n"
    "         ###\n";

// ---- End to end ----

TEST(GoalRoomSearch, SolvesGoalRoomLevelsAndTheStepsReplay) {
  struct level_case {
    const char* name;
    const char* text;
  };
  const level_case levels[] = {
      {"Microban 98", MICROBAN_98}, {"Microban 138", MICROBAN_138}, {"Microban 139", MICROBAN_139},
      // The fixed box is no box of the search; the step list must not take it for one.
      {"Microban 98 with a fixed box", MICROBAN_98_WITH_A_FIXED_BOX}};
  for (const level_case& level : levels) {
    SCOPED_TRACE(level.name);
    prepare_room_search(level.text);
    ASSERT_EQ(level_solved, 0);
    ASSERT_EQ(goal_room_flag, 1);
    ASSERT_EQ(goal_zone_count, 1);
    ASSERT_EQ(goal_room_search(), search_result::solved);

    // The chain runs from fewest boxes to the goal configuration, and all of it was used.
    ASSERT_GT(chain_len, 1);
    const chain_entry& last = room_chain[chain_len - 1];
    EXPECT_EQ(last.present, reverse_box_count);
    for (int32_t i = 0; i < reverse_box_count; ++i) EXPECT_EQ(last.cells[i], goal_list[i]);
    for (int32_t i = 1; i < chain_len; ++i) EXPECT_LE(room_chain[i - 1].present, room_chain[i].present);
    EXPECT_EQ(chain_pos, chain_len);
    EXPECT_EQ(last_zone, last.zone);

    ASSERT_GT(step_count, 0);
    ASSERT_LE(step_count, STEP_LIMIT);
    const std::string moves = moves_from_steps();
    EXPECT_TRUE(independent_replay(level.text, moves)) << moves;
  }
}

// While every goal box stands on its goal no box can be pulled to a drop cell, so nothing is
// ever taken out and the reverse stage runs out of states.
TEST(GoalRoomSearch, ReverseStageRunningDryFindsNoSolution) {
  prepare_room_search(MICROBAN_113);
  ASSERT_EQ(goal_room_flag, 1);
  ASSERT_EQ(goal_zone_count, 1);
  EXPECT_EQ(goal_room_search(), search_result::no_solution);
  // Ended in the reverse stage: no chain was copied and its table is still there.
  EXPECT_EQ(chain_len, 0);
  EXPECT_EQ(meet_node, nullptr);
  EXPECT_GT(node_count, 1);
  EXPECT_EQ(step_count, 0);
}

TEST(GoalRoomSearch, StopsOnTheFlagTheDeadlineOrMissingArenas) {
  prepare_room_search(MICROBAN_98);
  stop_flag = STOP_NOW;
  EXPECT_EQ(goal_room_search(), search_result::gave_up);
  stop_flag = STOP_NONE;

  prepare_room_search(MICROBAN_98);
  set_deadline_in_ms(0);  // at the deadline is already too late
  EXPECT_EQ(goal_room_search(), search_result::gave_up);

  prepare_room_search(MICROBAN_98);
  arenas_ready = 0;
  EXPECT_EQ(goal_room_search(), search_result::no_solution);
  arenas_ready = 1;
}

// ---- Reverse stage ----

// In Microban 98 one expansion takes every box out at once: the state before it is record 0.
TEST(ReverseStage, AStateWithEveryBoxOutHandsItsParentToTheChain) {
  prepare_room_search(MICROBAN_98);
  ASSERT_EQ(run_reverse_stage(), search_result::solved);
  ASSERT_NE(meet_node, nullptr);
  EXPECT_EQ(meet_node->kind, 0);
  for (int32_t i = 0; i < reverse_box_count; ++i) EXPECT_EQ(meet_node->cells[i], 0);
  EXPECT_EQ(meet_node->moved, reverse_box_count);

  // The chain is the parent path from there to the root, the goal configuration.
  const state_node* p = meet_node->parent;
  int32_t i = 0;
  for (; p != nullptr && i < chain_len; p = p->parent, ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(room_chain[i].zone, p->zone);
    EXPECT_EQ(room_chain[i].present, p->kind);
    for (int32_t j = 0; j < reverse_box_count; ++j) EXPECT_EQ(room_chain[i].cells[j], p->cells[j]);
  }
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(i, chain_len);
  EXPECT_EQ(room_chain[0].present, reverse_box_count);

  // The guided stage starts from a board without boxes.
  for (int32_t c = 0; c < cell_count; ++c) EXPECT_NE(work_board[c], CELL_BOX) << c;
}

TEST(ReverseStage, ReleaseTakesOutEveryBoxThatTheFreedPlayerCanBringToADropCell) {
  use_grid({"############",
            "#@$ $  $#$ #",
            "############"});
  const int32_t a = cell_at(1, 2);  // on a drop cell, cannot even be pulled
  const int32_t b = cell_at(1, 4);  // off the drop cells, one pull brings it onto one
  const int32_t c = cell_at(1, 7);  // on a drop cell, out of reach until a and b are gone
  const int32_t d = cell_at(1, 9);  // on a drop cell the player never reaches
  for (int32_t cell : {a, cell_at(1, 3), c, d}) drop_cells[cell] = 1;
  place_boxes({c, a, b, d});  // c first: only a later pass can take it

  EXPECT_EQ(release_boxes(cell_at(1, 1), 4), 1);
  EXPECT_EQ(box_list[0], 0);
  EXPECT_EQ(box_list[1], 0);
  EXPECT_EQ(box_list[2], 0);
  EXPECT_EQ(box_list[3], d);
  for (int32_t cell : {a, b, c}) EXPECT_EQ(work_board[cell], CELL_FLOOR);
  EXPECT_EQ(work_board[d], CELL_BOX);
}

TEST(ReverseStage, TakingOutUntilOnlyStuckStartBoxesRemainEndsTheStage) {
  const std::vector<std::string> rows = {"########",
                                         "#@ $  ##",
                                         "#####$##",
                                         "########"};
  use_grid(rows);
  const int32_t a = cell_at(1, 3);  // on a drop cell
  const int32_t b = cell_at(2, 5);  // in a notch: cannot be pulled at all
  drop_cells[a] = 1;
  stuck_start[b] = 1;
  place_boxes({a, b});
  state_node* node = store_node(zone_of(cell_at(1, 1)), 2, 2);
  clear_boxes();

  ASSERT_EQ(room_expand_reverse(node), step_result::reached);
  ASSERT_NE(meet_node, nullptr);
  EXPECT_EQ(meet_node->cells[0], 0);
  EXPECT_EQ(meet_node->cells[1], b);
  EXPECT_EQ(meet_node->kind, 1);
  EXPECT_EQ(meet_node->moved, 2);
  EXPECT_EQ(meet_node->parent, node);
  EXPECT_EQ(meet_node->zone, cell_at(1, 1));
  for (int32_t c = 0; c < cell_count; ++c) EXPECT_NE(work_board[c], CELL_BOX) << c;

  // Nothing taken out: no end test, even with every box on a stuck start cell.
  use_grid(rows);
  stuck_start[a] = 1;
  stuck_start[b] = 1;
  place_boxes({a, b});
  node = store_node(zone_of(cell_at(1, 1)), 2, 2);
  clear_boxes();
  EXPECT_EQ(room_expand_reverse(node), step_result::go_on);
  EXPECT_EQ(meet_node, nullptr);
}

TEST(ReverseStage, MatchingTestOnlyWhileEveryBoxIsPresent) {
  const std::vector<std::string> rows = {"#######",
                                         "#     #",
                                         "#  $  #",
                                         "#$    #",
                                         "#######"};
  use_grid(rows);
  const int32_t a = cell_at(2, 3);
  const int32_t b = cell_at(3, 1);
  const int32_t left = cell_at(2, 2);   // only start 1 reachable from here, like from b
  const int32_t right = cell_at(2, 4);  // both starts, like a's own cell
  auto set_masks = [&] {
    pull_start_mask[a] = 3;
    pull_start_mask[right] = 3;
    pull_start_mask[left] = 1;
    pull_start_mask[b] = 1;
  };
  set_masks();
  const int32_t zone = cell_at(1, 1);

  // All present: pulling a to the left leaves both boxes needing start 1.
  place_boxes({a, b});
  state_node* node = store_node(zone, 2, 2);
  clear_boxes();
  ASSERT_EQ(room_expand_reverse(node), step_result::go_on);
  place_boxes({right, b});
  EXPECT_TRUE(is_stored(zone, 2));
  place_boxes({left, b});
  EXPECT_FALSE(is_stored(zone, 2));

  // With b taken out the same pull is kept, in the bucket of one box present.
  use_grid(rows);
  set_masks();
  place_boxes({a, 0});
  node = store_node(zone, 2, 1);
  clear_boxes();
  ASSERT_EQ(room_expand_reverse(node), step_result::go_on);
  place_boxes({left, 0});
  ASSERT_TRUE(is_stored(zone, 1));
  const state_node* stored = find_room_node(zone, 1);
  bool in_bucket = false;
  for (const state_node* q = fwd_heads[58 - 1]; q != nullptr; q = q->next)
    in_bucket = in_bucket || q == stored;
  EXPECT_TRUE(in_bucket);
}

TEST(RoomBucket, RoundsTheScaledDistanceSumCapsItAt26AndAddsTheZoneTerm) {
  use_grid({"##########",
            "#@       #",
            "##########"});
  const int32_t a = cell_at(1, 3);
  const int32_t b = cell_at(1, 5);
  place_boxes({a, b});
  const int32_t zone = zone_of(cell_at(1, 1));
  const int32_t term = zone_term(zone);
  ASSERT_EQ(term, 2);
  room_scale = 0.5;  // exact in binary
  struct bucket_case {
    int32_t first, second;  // room_dist of the two box cells
    int32_t weight;
  };
  const bucket_case cases[] = {
      {4, 4, 4},      // 4.0 + 0.5 truncates to 4
      {4, 5, 5},      // 4.5 + 0.5: a half rounds up
      {0, 0, 0},
      {26, 26, 26},   // 26.5 truncates to 26
      {30, 30, 26},   // 30.5 capped at 26
  };
  for (const bucket_case& c : cases) {
    SCOPED_TRACE(c.first + c.second);
    room_dist[a] = c.first;
    room_dist[b] = c.second;
    EXPECT_EQ(room_bucket(zone), c.weight + term);
  }
}

TEST(RoomDistances, CountStepsFromTheGoalsThroughTheGoalZoneOnPullableCells) {
  struct distance_case {
    const char* name;
    std::vector<int32_t> masked;  // columns of row 1 with pull_start_mask 1
    std::vector<int32_t> expected;  // room_dist of columns 1..7
    double scale;
  };
  const distance_case cases[] = {
      // Column 1 lies beyond the goal, outside the goal zone; column 7 holds no start mask.
      {"open", {1, 3, 4, 5, 6}, {0, 0, 1, 2, 3, 4, 0}, 44.0 / 4 / 1},
      // A gap in the mask cuts the walk short.
      {"gap", {3, 4, 6, 7}, {0, 0, 1, 2, 0, 0, 0}, 44.0 / 2 / 1},
      // No goal has a qualifying neighbour: every distance and the scale are 0.
      {"none", {1, 5, 6}, {0, 0, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const distance_case& c : cases) {
    SCOPED_TRACE(c.name);
    use_grid({"#########",
              "# .     #",
              "#########"});
    goal_list[0] = cell_at(1, 2);
    reverse_box_count = 1;
    goal_zone_cells[0] = cell_at(1, 3);
    for (int32_t col : c.masked) pull_start_mask[cell_at(1, col)] = 1;
    build_room_distances();
    for (int32_t col = 1; col <= 7; ++col)
      EXPECT_EQ(room_dist[cell_at(1, col)], c.expected[col - 1]) << "column " << col;
    EXPECT_DOUBLE_EQ(room_scale, c.scale);
  }
}

// ---- Guided stage ----

TEST(GuidedBucket, CountsEntriesFilledFromTheEndAndReportsAReachedTarget) {
  use_grid({"#########",
            "#     # #",
            "#     ###",
            "#       #",
            "#########"});
  const int32_t e0 = cell_at(2, 2);
  const int32_t e1 = cell_at(2, 4);
  const int32_t held = cell_at(3, 5);     // a box kept in place, diagonal to e1
  const int32_t beside = cell_at(1, 5);   // diagonal to e1 as well
  const int32_t pocket = cell_at(1, 7);   // walled off
  entry_list[0] = e0;
  entry_list[1] = e1;
  entry_count = 2;
  room_map[e0] = 3;
  room_map[e1] = 3;
  room_target[held] = 1;
  const int32_t player = cell_at(3, 1);
  struct bucket_case {
    const char* name;
    std::vector<int32_t> boxes;
    int32_t target;
    int32_t filled;  // -1: reached
  };
  const bucket_case cases[] = {
      {"none filled", {held}, cell_at(1, 1), 0},
      {"e0 alone does not count", {held, e0}, cell_at(1, 1), 0},
      {"last entry first", {held, e1}, cell_at(1, 1), 1},
      {"stray box beside it", {held, e1, beside}, cell_at(1, 1), 0},
      {"all filled, target reachable", {held, e0, e1}, cell_at(1, 1), -1},
      {"all filled, target shut off", {held, e0, e1}, pocket, 2},
  };
  for (const bucket_case& c : cases) {
    SCOPED_TRACE(c.name);
    place_boxes(c.boxes);
    target_zone = c.target;
    const int32_t zone = zone_of(player);
    if (c.filled < 0) {
      EXPECT_EQ(guided_bucket(zone), TARGET_REACHED);
    } else {
      EXPECT_EQ(guided_bucket(zone), c.filled + zone_term(zone));
    }
  }
}

// Start boxes on (1,3) and (1,5); targets are hand-made records over this grid.
class NextRoomTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    use_grid({"########",
              "#@ $ $ #",
              "#      #",
              "########"});
    reverse_box_count = 2;
    s0 = cell_at(1, 3);
    g = cell_at(2, 2);
    c = cell_at(2, 5);
  }
  int32_t s0 = 0, g = 0, c = 0;
  const int32_t z0 = 9, z1 = 10, z2 = 17;  // zones as the records name them
};

TEST_F(NextRoomTarget, AFirstRecordAlreadyInPlaceIsMarkedAndTheNextOneIsTheTarget) {
  room_chain[0] = record({s0, 0}, z0);
  room_chain[1] = record({s0, g}, z1);
  chain_len = 2;
  chain_pos = 0;
  guide_state = 0;
  next_room_target();
  EXPECT_EQ(room_target[s0], 1);
  EXPECT_EQ(room_target[g], 0);
  EXPECT_EQ(chain_pos, 2);
  EXPECT_EQ(target_zone, z1);
  ASSERT_EQ(entry_count, 1);
  EXPECT_EQ(entry_list[0], g);
  EXPECT_EQ(guide_state, 2);  // every box present
}

TEST_F(NextRoomTarget, AFirstRecordNotInPlaceIsTheTargetItself) {
  room_chain[0] = record({g, 0}, z0);
  room_chain[1] = record({g, s0}, z1);
  chain_len = 2;
  chain_pos = 0;
  guide_state = 0;
  next_room_target();
  EXPECT_EQ(room_target[g], 0);
  EXPECT_EQ(room_target[s0], 0);
  EXPECT_EQ(chain_pos, 1);
  EXPECT_EQ(target_zone, z0);
  ASSERT_EQ(entry_count, 1);
  EXPECT_EQ(entry_list[0], g);
  EXPECT_EQ(guide_state, 1);
}

TEST_F(NextRoomTarget, AsManyBoxesInPlaceAsTheRecordHoldsMoveTheOneItLeavesEmpty) {
  // Record 0 (box on g) was just reached; record 1 has that box on c instead.
  room_chain[0] = record({g, 0}, z0);
  room_chain[1] = record({c, 0}, z1);
  room_chain[2] = record({c, s0}, z2);
  chain_len = 3;
  chain_pos = 1;
  guide_state = 1;
  entry_list[0] = g;
  entry_count = 1;
  next_room_target();
  EXPECT_EQ(room_target[g], 0);  // the box on g is free to move again
  EXPECT_EQ(room_target[c], 0);
  ASSERT_EQ(entry_count, 1);
  EXPECT_EQ(entry_list[0], c);
  EXPECT_EQ(chain_pos, 2);
  EXPECT_EQ(target_zone, z1);
  EXPECT_EQ(guide_state, 1);
}

// A record with the same boxes as the marked cells only changes the player's region; with
// those boxes held it could never be reached, so the record after it becomes the target.
TEST_F(NextRoomTarget, ARecordThatOnlyChangesThePlayersRegionIsPassedOver) {
  room_chain[0] = record({g, 0}, z0);
  room_chain[1] = record({g, 0}, z1);
  room_chain[2] = record({c, 0}, z2);
  room_chain[3] = record({c, s0}, z0);
  chain_len = 4;
  chain_pos = 1;
  guide_state = 1;
  entry_list[0] = g;
  entry_count = 1;
  next_room_target();
  EXPECT_EQ(room_target[g], 0);
  ASSERT_EQ(entry_count, 1);
  EXPECT_EQ(entry_list[0], c);
  EXPECT_EQ(chain_pos, 3);
  EXPECT_EQ(target_zone, z2);
  EXPECT_EQ(guide_state, 1);

  // The same after a first record already in place.
  std::memset(room_target, 0, sizeof room_target);
  room_chain[0] = record({s0, 0}, z0);
  room_chain[1] = record({s0, 0}, z1);
  room_chain[2] = record({s0, g}, z2);
  chain_len = 3;
  chain_pos = 0;
  guide_state = 0;
  next_room_target();
  EXPECT_EQ(room_target[s0], 1);
  ASSERT_EQ(entry_count, 1);
  EXPECT_EQ(entry_list[0], g);
  EXPECT_EQ(chain_pos, 3);
  EXPECT_EQ(target_zone, z2);
  EXPECT_EQ(guide_state, 2);
}

TEST(OrderEntries, ListsCandidatesInPullOutOrderAndThenTheOnesThatCannotLeave) {
  use_grid({"###############",
            "#         #   #",
            "###############"});
  const int32_t x = cell_at(1, 3);  // blocked in by y until y has left
  const int32_t y = cell_at(1, 4);
  const int32_t z = cell_at(1, 12);  // in a pocket the player never reaches
  drop_cells[cell_at(1, 7)] = 1;
  room_dist[x] = 1;
  room_dist[y] = 2;  // z keeps 0: it sorts first but is never pulled out
  reverse_box_count = 3;
  const chain_entry r = record({x, y, z}, cell_at(1, 5));
  EXPECT_FALSE(order_entries(r));
  ASSERT_EQ(entry_count, 3);
  EXPECT_EQ(entry_list[0], y);
  EXPECT_EQ(entry_list[1], x);
  EXPECT_EQ(entry_list[2], z);  // filled first
}

TEST(SortBoxesByDistance, WalksOnWallsAloneWhateverTheCorralBoardHolds) {
  use_grid({"#########",
            "#       #",
            "# ##### #",
            "#       #",
            "#########"});
  const int32_t p = cell_at(3, 1);  // 3 from the corner, but only past q
  const int32_t q = cell_at(2, 1);  // 2
  const int32_t r = cell_at(3, 7);  // 9
  place_boxes({r, p, q});
  // Boxes left on the corral test's board by its last sub-search.
  for (int32_t c = 0; c < cell_count; ++c)
    walls_only[c] = work_board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  walls_only[cell_at(1, 2)] = CELL_BOX;
  walls_only[q] = CELL_BOX;
  sort_boxes_by_distance(cell_at(1, 1));
  EXPECT_EQ(box_list[0], q);
  EXPECT_EQ(box_list[1], p);
  EXPECT_EQ(box_list[2], r);
}

// The distance sort reorders box_list, so the box moved last is found by its cell.
TEST(RoomExpandForward, NeverMovesTheBoxMovedLastAfterTheSortReordersTheBoxes) {
  prepare_room_search(
      "#########\n"
      "#       #\n"
      "# $   $ #\n"
      "#     ..#\n"
      "#   @   #\n"
      "#########\n");
  reset_tables();
  const int32_t p = cell_at(2, 2);
  const int32_t q = cell_at(2, 6);  // nearer to the entry to fill
  entry_list[0] = cell_at(3, 6);
  entry_list[1] = cell_at(3, 7);
  entry_count = 2;
  std::memset(room_target, 0, sizeof room_target);
  target_zone = cell_at(1, 1);
  clear_boxes();
  build_room_map();
  place_boxes({p, q});
  state_node* node = store_node(zone_of(player_start), 0, 2);  // p moved last
  clear_boxes();
  append(goal_room_queue, 0, node);

  ASSERT_EQ(room_expand_forward(), step_result::go_on);
  int32_t children = 0;
  for (const state_node* child = pop(goal_room_queue); child != nullptr;
       child = pop(goal_room_queue)) {
    ++children;
    EXPECT_EQ(child->parent, node);
    bool has_p = false, has_q = false;
    for (int32_t i = 0; i < 2; ++i) {
      has_p = has_p || child->cells[i] == p;
      has_q = has_q || child->cells[i] == q;
    }
    EXPECT_TRUE(has_p);
    EXPECT_FALSE(has_q);
  }
  EXPECT_GT(children, 0);
}

TEST(RoomTail, RecordsWithTheSameBoxesGiveAStepThatBringsTheBoxBackToItsCell) {
  // Only the box in the doorway can go round and back with the player ending on the right:
  // the box on the left comes back with the player on the left, the one on the right cannot
  // come back at all. They are listed before and after it.
  const char* const level =
      "##########\n"
      "#@   #   #\n"
      "# * .$   #\n"
      "#    # * #\n"
      "##########\n";
  use_arena();
  ASSERT_EQ(load_level(level), STATUS_OK);
  for (int32_t c = 0; c < cell_count; ++c)
    work_board[c] = board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  reverse_box_count = 3;
  std::memcpy(running_board, board, sizeof running_board);
  step_count = 0;
  const int32_t door = cell_at(2, 5);
  const int32_t other_left = cell_at(2, 2);
  const int32_t other_right = cell_at(3, 7);
  const int32_t left = zone_of(cell_at(1, 1));
  const int32_t right = cell_at(1, 6);
  last_zone = left;
  room_chain[0] = record({other_left, door, other_right}, left);
  room_chain[1] = record({other_left, door, other_right}, right);
  room_chain[2] = record({other_left, cell_at(2, 4), other_right}, right);  // onto the goal
  chain_len = 3;
  chain_pos = 1;

  EXPECT_EQ(write_room_tail(), search_result::solved);
  ASSERT_EQ(step_count, 2);
  EXPECT_EQ(step_box_from[0], door);
  EXPECT_EQ(step_box_to[0], door);
  EXPECT_EQ(step_player[0], right);
  EXPECT_EQ(step_box_from[1], door);
  EXPECT_EQ(step_box_to[1], cell_at(2, 4));
  EXPECT_EQ(step_player[1], right);
  EXPECT_EQ(chain_pos, chain_len);
  EXPECT_EQ(last_zone, right);
  const std::string moves = moves_from_steps();
  EXPECT_TRUE(independent_replay(level, moves)) << moves;
}

// The box already on its goal fills the second target at once: that target is counted as
// reached without a search (its root is the only node of the second table).
TEST(GuidedStage, ATargetMetByItsRootIsReachedWithoutASearch) {
  const char* const level =
      "#######\n"
      "#     #\n"
      "# $ . #\n"
      "# *   #\n"
      "#  @  #\n"
      "#######\n";
  prepare_room_search(level);
  find_drop_cells();
  build_room_distances();
  clear_boxes();
  std::memcpy(running_board, board, sizeof running_board);
  last_zone = player_start;
  step_count = 0;
  const int32_t goal = cell_at(2, 4);
  const int32_t kept = cell_at(3, 2);
  room_chain[0] = record({goal, 0}, cell_at(1, 1));
  room_chain[1] = record({goal, kept}, cell_at(1, 1));
  chain_len = 2;

  ASSERT_EQ(run_guided_stage(), search_result::solved);
  EXPECT_EQ(node_count, 1);
  EXPECT_EQ(guide_state, 2);
  EXPECT_EQ(chain_pos, chain_len);
  ASSERT_EQ(step_count, 1);
  EXPECT_EQ(step_box_to[0], goal);
  const std::string moves = moves_from_steps();
  EXPECT_TRUE(independent_replay(level, moves)) << moves;
}


// The target asks for the box in the top left corner, where a wall stands behind each of
// the two cells it could be pushed in from: the guided search runs out of states, and that
// ends the stage without a solution.
TEST(GuidedStage, RunningOutOfStatesFindsNoSolution) {
  const char* const level =
      "########\n"
      "#  #   #\n"
      "#      #\n"
      "## $ . #\n"
      "##  @  #\n"
      "########\n";
  prepare_room_search(level);
  find_drop_cells();
  build_room_distances();
  clear_boxes();
  std::memcpy(running_board, board, sizeof running_board);
  last_zone = player_start;
  step_count = 0;
  const int32_t corner = cell_at(1, 1);
  ASSERT_EQ(work_board[corner], CELL_FLOOR);
  room_chain[0] = record({corner}, cell_at(1, 4));
  chain_len = 1;

  EXPECT_EQ(run_guided_stage(), search_result::no_solution);
  EXPECT_GT(node_count, 1);  // the box was moved about before the queue ran dry
  EXPECT_EQ(meet_node, nullptr);
  EXPECT_EQ(step_count, 0);
  EXPECT_EQ(room_expand_forward(), step_result::queue_empty);
}

}  // namespace
