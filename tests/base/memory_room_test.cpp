// The memory a process may have: the cgroup limit found from the files the system writes,
// v2 and v1, on this cgroup or one above it; the address-space room under a limit.
#include "base/memory_room.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <map>
#include <string>

#include "base/resident_memory.h"

namespace {

// Paths and contents of the pretend files for the case being run. read_fake is handed over as a
// bare function that takes only a name, so the case's files have to reach it through this shared
// map.
std::map<std::string, std::string> files;

// A path that is not in the map reads as empty text, so a case lists just the files that matter to
// it.
std::string read_fake(const std::string& name) {
  const auto found = files.find(name);
  return found == files.end() ? std::string() : found->second;
}

// The fourth field is the part of the cgroup tree that is mounted, the fifth is where it is
// mounted, and the type follows the lone dash.
constexpr const char* V2_MOUNT = "30 25 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw\n";
// In v1 each controller here has its own mount, told apart by the last field, so the memory one
// must be picked out.
constexpr const char* V1_MOUNTS =
    "40 36 0:36 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "41 36 0:37 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n";

TEST(MemoryRoom, TheTightestCgroupLimitLessItsUsage) {
  constexpr size_t MB = size_t{1} << 20;
  struct {
    const char* name;
    std::string cgroups, mountinfo;
    std::map<std::string, std::string> files;
    // Expected bytes: 1048576000 less 104857600 is 900 MB. Since 0 means that no limit was found,
    // a cgroup already over its limit gives 1 instead.
    size_t room;
  } cases[] = {
      {"v2, a limit on this cgroup", "0::/user/job\n", V2_MOUNT,
       {{"/sys/fs/cgroup/user/job/memory.max", "1048576000\n"},
        {"/sys/fs/cgroup/user/job/memory.current", "104857600\n"}},
       900 * MB},
      {"v2, none here but one above", "0::/user/job\n", V2_MOUNT,
       {{"/sys/fs/cgroup/user/job/memory.max", "max\n"},
        {"/sys/fs/cgroup/user/memory.max", "524288000\n"},
        {"/sys/fs/cgroup/user/memory.current", "0\n"}},
       500 * MB},
      {"v2, no limit anywhere", "0::/user/job\n", V2_MOUNT,
       {{"/sys/fs/cgroup/user/job/memory.max", "max\n"}}, 0},
      {"v1, the memory controller's limit", "4:memory:/job\n3:cpu:/\n0::/\n", V1_MOUNTS,
       {{"/sys/fs/cgroup/memory/job/memory.limit_in_bytes", "2097152000\n"},
        {"/sys/fs/cgroup/memory/job/memory.usage_in_bytes", "1048576000\n"}},
       1000 * MB},
      {"v1, the number it writes for no limit", "4:memory:/job\n", V1_MOUNTS,
       {{"/sys/fs/cgroup/memory/job/memory.limit_in_bytes", "9223372036854771712\n"}}, 0},
      {"over its limit already: the least room there is", "0::/job\n", V2_MOUNT,
       {{"/sys/fs/cgroup/job/memory.max", "1000\n"}, {"/sys/fs/cgroup/job/memory.current", "5000\n"}}, 1},
      {"no cgroup mount", "0::/job\n", "", {{"/sys/fs/cgroup/job/memory.max", "1000\n"}}, 0},
      {"a mount of another part of the tree", "0::/job\n",
       "30 25 0:26 /other /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
       {{"/sys/fs/cgroup/memory.max", "1000\n"}}, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This replaces the whole map before the call, so no file of the case before can answer.
    files = c.files;
    EXPECT_EQ(cgroup_room_from(c.cgroups, c.mountinfo, read_fake), c.room);
  }
  files.clear();
}

TEST(MemoryRoom, AnAddressSpaceLimitLeavesItsRoomLessWhatIsMapped) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
  const size_t mapped = address_space_bytes();
  ASSERT_GT(mapped, 0u);
  rlimit limited = saved;
  // Only the soft limit is lowered, because an unprivileged process could not raise a lowered hard
  // limit again.
  limited.rlim_cur = static_cast<rlim_t>(mapped + (size_t{512} << 20));
  if (saved.rlim_max != RLIM_INFINITY && limited.rlim_cur > saved.rlim_max) GTEST_SKIP() << "hard limit too low";
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  const memory_room room = read_memory_room();
  // The old limit returns before any check on the room, so a failed check cannot leave later tests
  // short of address space.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);
  // The room left is the 512 MB, give or take what this process mapped meanwhile.
  EXPECT_GT(room.address_bytes, size_t{448} << 20);
  EXPECT_LE(room.address_bytes, size_t{512} << 20);
  // The unlimited reading, 0, can be checked only if the process started without a soft limit.
  if (saved.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(read_memory_room().address_bytes, 0u);
  }
}

}  // namespace
