#include "base/memory_room.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "base/resident_memory.h"

namespace {

std::string read_text(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "";
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (text.size() > (size_t{1} << 20)) break;
  }
  close(fd);
  return text;
}

// A file's first number; false for "max", an empty file or anything else.
bool number_in(const std::string& text, size_t& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  value = static_cast<size_t>(std::strtoull(text.c_str(), nullptr, 10));
  return true;
}

struct mount {
  std::string root;   // the cgroup path mounted there
  std::string point;  // where it is mounted
};

// The cgroup2 mount, or the cgroup v1 mount holding the memory controller.
bool find_mount(const std::string& mountinfo, bool v2, mount& found) {
  std::istringstream lines(mountinfo);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos) continue;
    std::istringstream before(line.substr(0, dash));
    std::istringstream after(line.substr(dash + 3));
    std::string id, parent, device, root, point, type, source, options;
    before >> id >> parent >> device >> root >> point;
    after >> type >> source >> options;
    if (v2 ? type != "cgroup2" : type != "cgroup") continue;
    if (!v2 && ("," + options + ",").find(",memory,") == std::string::npos) continue;
    found = {root, point};
    return true;
  }
  return false;
}

// This process's path in the v2 hierarchy ("0::PATH") or in the v1 memory hierarchy.
bool find_path(const std::string& cgroups, bool v2, std::string& path) {
  std::istringstream lines(cgroups);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const bool matches = v2 ? controllers.empty()
                            : ("," + controllers + ",").find(",memory,") != std::string::npos;
    if (!matches) continue;
    path = line.substr(second + 1);
    return true;
  }
  return false;
}

}  // namespace

size_t smaller_bound(size_t a, size_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

size_t cgroup_room_from(const std::string& cgroups, const std::string& mountinfo,
                        std::string (*read)(const std::string& name)) {
  size_t room = 0;
  for (const bool v2 : {true, false}) {
    mount m;
    std::string path;
    if (!find_mount(mountinfo, v2, m) || !find_path(cgroups, v2, path)) continue;
    // The path is seen from the mount's root; outside it nothing can be read.
    if (m.root != "/" && path.compare(0, m.root.size(), m.root) != 0) continue;
    std::string inside = m.root == "/" ? path : path.substr(m.root.size());
    const char* limit_name = v2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usage_name = v2 ? "/memory.current" : "/memory.usage_in_bytes";
    // This cgroup and each one above it, up to the mount's root: the tightest bound holds.
    for (;;) {
      const std::string dir = m.point + (inside == "/" ? std::string() : inside);
      size_t limit = 0;
      size_t usage = 0;
      // v1 writes a number near 2^63 for "no limit".
      if (number_in(read(dir + limit_name), limit) && limit < (size_t{1} << 62)) {
        number_in(read(dir + usage_name), usage);
        room = smaller_bound(room, limit > usage ? limit - usage : 1);
      }
      if (inside.empty() || inside == "/") break;
      const size_t slash = inside.rfind('/');
      inside = slash == 0 || slash == std::string::npos ? "/" : inside.substr(0, slash);
    }
  }
  return room;
}

memory_room read_memory_room() {
  memory_room room;
  room.free_bytes = available_memory_bytes();
  room.cgroup_bytes = cgroup_room_from(read_text("/proc/self/cgroup"), read_text("/proc/self/mountinfo"), read_text);
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const size_t in_use = address_space_bytes();
    const size_t cap = static_cast<size_t>(limit.rlim_cur);
    room.address_bytes = cap > in_use ? cap - in_use : 1;
  }
  return room;
}
