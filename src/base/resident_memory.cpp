/*
 * Reads memory figures from /proc and getrusage and gives them in bytes, with 0 for a failed read.
 * The /proc figures all come through read_start, so only what fits the caller's fixed buffer is
 * seen. The statm figures share one parser, which scales pages to bytes.
 */
#include "base/resident_memory.h"

#include <fcntl.h>
#include <sys/resource.h>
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
  // One byte is held back for the NUL, which stops the number and string scans inside the buffer.
  const ssize_t got = read(fd, text, N - 1);
  close(fd);
  if (got <= 0) return false;
  text[got] = '\0';
  return true;
}

// The `field`-th figure of statm (0: the address space, 1: the resident pages), in bytes.
size_t statm_bytes(const char* statm, int field) {
  char text[128];
  if (!read_start(statm, text)) return 0;
  const char* at = text;
  unsigned long long pages = 0;
  // Each pass parses one number and steps past it, so field 1 takes two passes.
  for (int k = 0; k <= field; ++k) {
    char* end = nullptr;
    pages = std::strtoull(at, &end, 10);
    if (end == at) return 0;
    at = end;
  }
  return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

size_t resident_bytes_in(const char* statm) { return statm_bytes(statm, 1); }

}  // namespace

size_t resident_bytes() { return resident_bytes_in("/proc/self/statm"); }

size_t resident_bytes_of(int pid) {
  char name[48];
  std::snprintf(name, sizeof name, "/proc/%d/statm", pid);
  return resident_bytes_in(name);
}

// Sums depth first: the process's own figure, then the same call for each listed child. A process
// whose statm cannot be read adds 0.
size_t resident_bytes_of_tree(int pid) {
  size_t bytes = resident_bytes_of(pid);
  char name[64];
  std::snprintf(name, sizeof name, "/proc/%d/task/%d/children", pid, pid);
  char text[1024];
  if (!read_start(name, text)) return bytes;
  for (const char* at = text;;) {
    char* end = nullptr;
    const long child = std::strtol(at, &end, 10);
    // No number was left to parse, so the list is at its end.
    if (end == at) break;
    bytes += resident_bytes_of_tree(static_cast<int>(child));
    at = end;
  }
  return bytes;
}

size_t address_space_bytes() { return statm_bytes("/proc/self/statm", 0); }

size_t peak_resident_bytes() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<size_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

size_t peak_child_resident_bytes() {
  rusage usage{};
  if (getrusage(RUSAGE_CHILDREN, &usage) != 0) return 0;
  return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

size_t available_memory_bytes() {
  char text[4096];
  if (!read_start("/proc/meminfo", text)) return 0;
  const char* line = std::strstr(text, "MemAvailable:");
  if (line == nullptr) return 0;
  // The figure is in kB and strtoull skips the padding before it: 2048 kB gives 2097152.
  return static_cast<size_t>(std::strtoull(line + std::strlen("MemAvailable:"), nullptr, 10)) * 1024;
}
