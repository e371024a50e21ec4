// The growing store: nodes found by key while the index doubles under them, in the order
// they were stored, never moved; the pages touched follow the nodes stored; a full store
// keeps its region.
#include "base/growing_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/working_areas.h"

namespace {

struct test_node {
  int32_t mark;  // 0 = free
  int32_t value;
  uint64_t padding[6];
};
using store = growing_store<test_node, &test_node::mark>;

// Keys collide on purpose: every eighth value shares a key with seven others.
uint32_t key_of_value(int32_t value) { return static_cast<uint32_t>(value / 8); }
uint32_t key_of(const test_node& node) { return key_of_value(node.value); }

test_node* find(store& s, int32_t value) {
  return s.find(key_of_value(value), [value](const test_node& n) { return n.value == value; }, key_of);
}

test_node* put(store& s, int32_t value) {
  test_node* node = find(s, value);
  if (node->mark == 0) {
    node->value = value;
    node->mark = 1;
  }
  return node;
}

size_t resident_pages(unsigned char* start, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> vec((bytes + page - 1) / page);
  if (mincore(start, bytes, vec.data()) != 0) return SIZE_MAX;
  size_t n = 0;
  for (unsigned char v : vec) n += v & 1;
  return n;
}

class GrowingStore : public ::testing::Test {
 protected:
  static constexpr size_t BYTES = size_t{1} << 30;
  void SetUp() override { region = reserve_area(BYTES); ASSERT_NE(region, nullptr); }
  void TearDown() override { munmap(region, BYTES); }
  unsigned char* region = nullptr;
};

TEST_F(GrowingStore, NodesStayFoundInPlaceWhileTheIndexGrows) {
  store s;
  s.place(region, BYTES, 1 << 20);
  constexpr int32_t COUNT = 100000;  // the index doubles from 4096 entries five times
  std::vector<test_node*> where;
  for (int32_t v = 0; v < COUNT; ++v) {
    test_node* node = put(s, v);
    ASSERT_EQ(node->value, v);
    where.push_back(node);
    ASSERT_EQ(put(s, v), node) << "a second lookup finds the node just stored";
  }
  EXPECT_EQ(s.stored(), COUNT);
  for (int32_t v = 0; v < COUNT; ++v) ASSERT_EQ(find(s, v), where[v]) << v;
  // Stored one after another: the next free node follows the last.
  test_node* fresh = find(s, COUNT);
  EXPECT_EQ(fresh, where.back() + 1);
  EXPECT_EQ(fresh->mark, 0);
  // A free node whose mark is never set is not stored.
  EXPECT_EQ(find(s, COUNT + 1), fresh);
  EXPECT_EQ(s.stored(), COUNT);
}

TEST_F(GrowingStore, NodesOfOneKeyAreMetInTheOrderStored) {
  store s;
  s.place(region, BYTES, 1 << 20);
  // Two nodes with one value: a lookup that accepts both meets the first stored, before
  // and after the index has grown.
  test_node* first = put(s, 40);
  test_node* second = find(s, 41);
  second->value = 40;
  second->mark = 2;
  auto first_met = [&] {
    return s.find(key_of_value(40), [](const test_node& n) { return n.value == 40; }, key_of);
  };
  EXPECT_EQ(first_met(), first);
  for (int32_t v = 100; v < 30000; ++v) put(s, v);
  EXPECT_EQ(first_met(), first);
  int32_t marks[2] = {0, 0};
  int32_t met = 0;
  s.find(key_of_value(40), [&](const test_node& n) {
    if (n.value == 40 && met < 2) marks[met++] = n.mark;
    return false;
  }, key_of);
  EXPECT_EQ(marks[0], 1);
  EXPECT_EQ(marks[1], 2);
}

TEST_F(GrowingStore, PagesTouchedFollowTheNodesStored) {
  store s;
  s.place(region, BYTES, 1 << 24);
  for (int32_t v = 0; v < 20000; ++v) put(s, v);
  // 20,000 nodes of 64 bytes and their index: about 1.3 MB, well inside the first pages
  // of each part, which stay small pages.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  EXPECT_LT(resident_pages(region, BYTES) * page, size_t{4} << 20);
  s.clear();
  EXPECT_EQ(resident_pages(region, BYTES), 0u);
  EXPECT_EQ(s.stored(), 0);
  EXPECT_EQ(find(s, 5)->mark, 0);
}

TEST_F(GrowingStore, CapacityFollowsTheRegionAndAFullStoreDropsWhatPassesIt) {
  EXPECT_EQ(store::capacity_within(store::bytes_for(5000), 1 << 20), 5000);
  EXPECT_EQ(store::capacity_within(size_t{1} << 40, 123456), 123456);
  EXPECT_EQ(store::capacity_within(1000, 100), 0);
  // Bytes for more nodes never shrink the store.
  int64_t last = 0;
  for (size_t bytes = size_t{1} << 16; bytes < size_t{1} << 31; bytes += bytes / 3) {
    const int64_t n = store::capacity_within(bytes, INT32_MAX);
    EXPECT_GE(n, last) << bytes;
    EXPECT_LE(store::bytes_for(n), bytes);
    last = n;
  }

  store s;
  const size_t bytes = store::bytes_for(300);
  s.place(region, bytes, 1 << 20);
  ASSERT_EQ(s.capacity(), 300);
  for (int32_t v = 0; v < 300; ++v) put(s, v);
  EXPECT_EQ(s.stored(), 300);
  test_node* past = put(s, 300);  // the spare node, dropped at the next lookup
  EXPECT_GE(reinterpret_cast<unsigned char*>(past), region);
  EXPECT_LE(reinterpret_cast<unsigned char*>(past + 1), region + bytes);
  EXPECT_EQ(find(s, 300)->mark, 0);
  EXPECT_EQ(s.stored(), 300);
  for (int32_t v = 0; v < 300; ++v) ASSERT_EQ(find(s, v)->value, v);
}

}  // namespace
