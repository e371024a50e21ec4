#include "base/resident_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The start of a small system file, NUL-ended, in a fixed buffer: nothing is allocated
// while the searches run. False when it cannot be read.
template <size_t N>
bool read_start(const char* name, char (&text)[N]) {
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t got = read(fd, text, N - 1);
  close(fd);
  if (got <= 0) return false;
  text[got] = '\0';
  return true;
}

size_t resident_bytes_in(const char* statm) {
  // The second figure of statm counts resident pages (Linux).
  char text[128];
  if (!read_start(statm, text)) return 0;
  char* end = nullptr;
  std::strtoull(text, &end, 10);  // total size, not needed
  if (end == text) return 0;
  const char* resident = end;
  const unsigned long long pages = std::strtoull(resident, &end, 10);
  if (end == resident) return 0;
  return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

size_t resident_bytes() { return resident_bytes_in("/proc/self/statm"); }

size_t resident_bytes_of(int pid) {
  char name[48];
  std::snprintf(name, sizeof name, "/proc/%d/statm", pid);
  return resident_bytes_in(name);
}

size_t available_memory_bytes() {
  char text[4096];
  if (!read_start("/proc/meminfo", text)) return 0;
  const char* line = std::strstr(text, "MemAvailable:");
  if (line == nullptr) return 0;
  return static_cast<size_t>(std::strtoull(line + std::strlen("MemAvailable:"), nullptr, 10)) * 1024;
}
