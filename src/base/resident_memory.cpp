#include "base/resident_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

size_t resident_bytes() {
  // The second figure of /proc/self/statm counts resident pages (Linux). Read into a fixed
  // buffer: nothing is allocated while the searches run.
  const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t got = read(fd, text, sizeof(text) - 1);
  close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  char* end = nullptr;
  std::strtoull(text, &end, 10);  // total size, not needed
  if (end == text) return 0;
  const char* resident = end;
  const unsigned long long pages = std::strtoull(resident, &end, 10);
  if (end == resident) return 0;
  return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}
