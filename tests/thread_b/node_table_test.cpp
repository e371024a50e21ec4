#include "thread_b/node_table.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "base/working_areas.h"
#include "board/board_model.h"
#include "support/test_support.h"
#include "thread_b/corral_test.h"
#include "thread_b/reverse_copies.h"

using namespace thread_b;

namespace {

class NodeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    use_test_reverse_arena();
    reset_tables();
    setup_grid({
        "##########",
        "#        #",
        "#        #",
        "#        #",
        "#        #",
        "##########",
    });
  }

  // Makes the candidate: box_list in the given order, work_board showing exactly those boxes.
  void place(const std::vector<int32_t>& boxes) {
    for (int32_t c = 0; c < cell_count; ++c)
      work_board[c] = board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
    reverse_box_count = static_cast<int32_t>(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      box_list[i] = boxes[i];
      if (boxes[i] != 0) work_board[boxes[i]] = CELL_BOX;
    }
  }

  // Fills an empty slot as the searches do.
  static void fill(state_node* slot, int32_t zone, int32_t kind) {
    ASSERT_EQ(slot->zone, 0);
    for (int32_t i = 0; i < reverse_box_count; ++i) slot->cells[i] = int16_t(box_list[i]);
    slot->zone = int16_t(zone);
    slot->moved = int8_t(reverse_box_count);
    slot->kind = int8_t(kind);
    slot->parent = nullptr;
    ++node_count;
  }
};

TEST_F(NodeTable, SameBoxesAndZoneShareOneSlotWhateverOrderOrSide) {
  const int32_t a = cell_at(1, 2), b = cell_at(2, 5), c = cell_at(3, 7);
  place({a, b, c});
  state_node* stored = find_node(11);
  fill(stored, 11, 2);  // start side

  place({c, a, b});
  EXPECT_EQ(find_node(11), stored);
  place({b, c, a});
  state_node* again = find_node(11);
  EXPECT_EQ(again, stored);
  EXPECT_EQ(again->kind, 2);  // a goal-side lookup lands on the start-side state

  // Another zone, or one box elsewhere, is another state.
  state_node* other_zone = find_node(12);
  EXPECT_NE(other_zone, stored);
  EXPECT_EQ(other_zone->zone, 0);
  place({a, b, cell_at(4, 7)});
  state_node* other_boxes = find_node(11);
  EXPECT_NE(other_boxes, stored);
  EXPECT_EQ(other_boxes->zone, 0);
}

TEST_F(NodeTable, RoomLookupKeysOnBoxesPresent) {
  const int32_t a = cell_at(1, 1), b = cell_at(1, 3), c = cell_at(2, 2), d = cell_at(2, 6),
                e = cell_at(3, 4), f = cell_at(4, 8);
  place({a, b, c, d, e, f});
  state_node* six = find_room_node(20, 6);
  fill(six, 20, 6);
  EXPECT_EQ(find_room_node(20, 6), six);

  // Box 3 taken out: a stored state with these five cells but kept as "6 present" must not
  // match a lookup for 5 present, even in the very slot the lookup probes first.
  place({a, b, c, 0, e, f});
  state_node* home = find_room_node(20, 5);
  ASSERT_NE(home, six);
  fill(home, 20, 6);
  state_node* five = find_room_node(20, 5);
  EXPECT_NE(five, home);
  EXPECT_EQ(five->zone, 0);
  fill(five, 20, 5);

  // Taken-out entries are skipped in the set test and may sit anywhere in the list.
  place({0, f, e, c, b, a});
  EXPECT_EQ(find_room_node(20, 5), five);
}

TEST_F(NodeTable, StatesStayFoundAndInPlaceAsTheIndexGrows) {
  // Enough states that the index doubles several times: every one is found again where it
  // was stored, and a lookup of a state not stored gets the next free node.
  std::vector<state_node*> stored;
  std::vector<std::vector<int32_t>> states;
  for (int32_t r1 = 1; r1 <= 4; ++r1)
    for (int32_t c1 = 1; c1 <= 8; ++c1)
      for (int32_t r2 = 1; r2 <= 4; ++r2)
        for (int32_t c2 = 1; c2 <= 8; ++c2) {
          if (r1 * 10 + c1 >= r2 * 10 + c2) continue;
          for (int32_t zone = 1; zone <= 40; ++zone) {
            place({cell_at(r1, c1), cell_at(r2, c2)});
            state_node* slot = find_node(zone);
            ASSERT_EQ(slot->zone, 0);
            fill(slot, zone, 1);
            stored.push_back(slot);
            states.push_back({cell_at(r2, c2), cell_at(r1, c1), zone});
          }
        }
  ASSERT_GT(stored.size(), size_t{4} << 12);
  for (size_t k = 0; k < stored.size(); ++k) {
    place({states[k][0], states[k][1]});
    ASSERT_EQ(find_node(states[k][2]), stored[k]) << k;
  }
  place({cell_at(1, 1), cell_at(1, 2)});
  state_node* fresh = find_node(41);
  EXPECT_EQ(fresh->zone, 0);
  EXPECT_EQ(fresh, stored.back() + 1);
}

TEST(NodeQueue, HighestBucketFirstFifoWithinAndEmptyLeavesTopBelowZero) {
  static state_node nodes[7];
  for (auto& n : nodes) n = state_node{};
  for (int32_t b = 0; b < QUEUE_BUCKETS; ++b) rev_heads[b] = rev_tails[b] = nullptr;
  rev_top = 0;
  EXPECT_EQ(pop(goal_side_queue), nullptr);
  EXPECT_EQ(rev_top, -1);

  append(goal_side_queue, 3, &nodes[0]);
  append(goal_side_queue, 1, &nodes[1]);
  append(goal_side_queue, 3, &nodes[2]);
  append(goal_side_queue, 1, &nodes[3]);
  append(goal_side_queue, 58, &nodes[4]);
  EXPECT_EQ(rev_top, 58);
  const state_node* expected[] = {&nodes[4], &nodes[0], &nodes[2], &nodes[1], &nodes[3]};
  for (const state_node* e : expected) EXPECT_EQ(pop(goal_side_queue), e);
  EXPECT_EQ(pop(goal_side_queue), nullptr);
  EXPECT_EQ(rev_top, -1);

  // Emptied buckets take new nodes again, and the top rises from -1.
  append(goal_side_queue, 3, &nodes[5]);
  append(goal_side_queue, 0, &nodes[6]);
  EXPECT_EQ(pop(goal_side_queue), &nodes[5]);
  EXPECT_EQ(pop(goal_side_queue), &nodes[6]);
  EXPECT_EQ(pop(goal_side_queue), nullptr);
}

// Pages of [start, start + bytes) that are resident.
size_t resident_pages(unsigned char* start, size_t bytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> vec((bytes + page - 1) / page);
  if (mincore(start, bytes, vec.data()) != 0) return size_t(-1);
  size_t n = 0;
  for (unsigned char v : vec) n += v & 1;
  return n;
}

TEST(NodeTableReset, CleanTablesAreNotTouchedAndDirtyOnesReadZero) {
  void* p = mmap(nullptr, REVERSE_ARENA_BYTES, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  unsigned char* fresh = static_cast<unsigned char*>(p);
  point_reverse_arena(fresh, REVERSE_ARENA_BYTES);
  reverse_tables_clean = true;

  node_count = 5;
  meet_node = reinterpret_cast<state_node*>(fresh);
  fwd_heads[7] = fwd_tails[7] = meet_node;
  room_top = 9;
  corral_serial = 33;
  reset_tables();
  EXPECT_EQ(resident_pages(fresh, REVERSE_ARENA_BYTES), 0u);
  EXPECT_FALSE(reverse_tables_clean);
  EXPECT_EQ(corral_table, reinterpret_cast<corral_entry*>(fresh));
  EXPECT_EQ(node_table.capacity(), NODE_LIMIT + ROOT_ROOM);
  EXPECT_EQ(node_limit, NODE_LIMIT);
  EXPECT_EQ(node_count, 0);
  EXPECT_EQ(meet_node, nullptr);
  EXPECT_EQ(fwd_heads[7], nullptr);
  EXPECT_EQ(fwd_tails[7], nullptr);
  EXPECT_EQ(room_top, 0);
  EXPECT_EQ(corral_serial, 0u);

  // A search writes; the next reset must leave the store and every corral entry empty again.
  setup_grid({"######", "#    #", "#    #", "######"});
  reverse_box_count = 1;
  for (int32_t c = 0; c < cell_count; ++c) work_board[c] = board[c] == CELL_WALL ? CELL_WALL : CELL_FLOOR;
  box_list[0] = cell_at(1, 2);
  work_board[box_list[0]] = CELL_BOX;
  state_node* node = find_node(7);
  node->cells[0] = int16_t(box_list[0]);
  node->zone = 7;
  EXPECT_EQ(find_node(7), node);
  corral_table[CORRAL_TABLE_SLOTS - 1].player = 7;
  corral_table[CORRAL_TABLE_SLOTS - 1].stamp = 3;
  corral_table[0].verdict = 2;
  reset_tables();
  EXPECT_EQ(node->zone, 0);
  EXPECT_EQ(find_node(7), node);  // the first free node again, empty
  EXPECT_EQ(corral_table[CORRAL_TABLE_SLOTS - 1].player, 0);
  EXPECT_EQ(corral_table[CORRAL_TABLE_SLOTS - 1].stamp, 0u);
  EXPECT_EQ(corral_table[0].verdict, 0);

  // Clearing the arena hands dirty pages back, and a clear of a clean arena does nothing.
  node->zone = 3;
  EXPECT_GT(resident_pages(fresh, REVERSE_ARENA_BYTES), 0u);
  clear_reverse_arena();
  EXPECT_TRUE(reverse_tables_clean);
  EXPECT_EQ(resident_pages(fresh, REVERSE_ARENA_BYTES), 0u);
  EXPECT_EQ(node->zone, 0);
  node->zone = 4;  // written behind the flag's back
  clear_reverse_arena();
  reset_tables();
  EXPECT_EQ(node->zone, 4);

  // A smaller area holds fewer nodes, and the searches stop short of them.
  point_reverse_arena(fresh, REVERSE_ARENA_LEAST_BYTES);
  clear_area(fresh, REVERSE_ARENA_BYTES);
  reset_tables();
  EXPECT_LT(node_table.capacity(), NODE_LIMIT);
  EXPECT_EQ(node_limit, node_table.capacity() - ROOT_ROOM);
  EXPECT_GT(node_limit, 0);

  munmap(fresh, REVERSE_ARENA_BYTES);
  use_test_reverse_arena();
  reverse_tables_clean = false;  // the shared test arena may hold anything
}

}  // namespace
