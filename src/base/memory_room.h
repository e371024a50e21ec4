#pragma once
#include <cstddef>
#include <string>

// What memory this process may have, as the system bounds it. Each figure is in bytes, and
// 0 where no bound is known.
struct memory_room {
  size_t free_bytes = 0;     // MemAvailable: what the system could give without swapping
  size_t cgroup_bytes = 0;   // the memory limit of this process's cgroup less its usage
  size_t address_bytes = 0;  // the address-space limit (RLIMIT_AS) less the space in use
};

memory_room read_memory_room();

// The smaller of two bounds, where 0 is none.
size_t smaller_bound(size_t a, size_t b);

// The cgroup memory room from the system files' text: /proc/self/cgroup and
// /proc/self/mountinfo say where this process's cgroup lies; `read` gives a file's text, ""
// when it cannot be read. cgroup v2 reads memory.max and memory.current, v1
// memory.limit_in_bytes and memory.usage_in_bytes; a limit on a cgroup above this one
// counts too. 0 when no limit is set.
size_t cgroup_room_from(const std::string& cgroups, const std::string& mountinfo,
                        std::string (*read)(const std::string& name));
