#include "run/runs/search_count.h"

#include <sched.h>

#include <cstdio>

#include "base/working_areas.h"

namespace {

constexpr int32_t DEFAULT_CORES = 2;

std::string gigabytes(size_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  return text;
}

}  // namespace

search_count fit_search_count(int32_t wanted, int32_t cpus, size_t available_bytes) {
  search_count fit;
  fit.count = wanted;
  // The pair runs however few cores there are.
  const int32_t cap = cpus > DEFAULT_CORES ? cpus : DEFAULT_CORES;
  if (cpus > 0 && fit.count > cap) {
    fit.count = cap;
    fit.why = "-cores " + std::to_string(wanted) + ": this process may use " +
              std::to_string(cpus) + (cpus == 1 ? " core" : " cores");
  }
  // The largest area is what one search may come to hold; thread B's area goes back before
  // a configuration takes its core.
  const size_t per_search =
      FORWARD_ARENA_BYTES > REVERSE_ARENA_BYTES ? FORWARD_ARENA_BYTES : REVERSE_ARENA_BYTES;
  if (available_bytes > 0 && fit.count > DEFAULT_CORES &&
      static_cast<size_t>(fit.count) * per_search > available_bytes) {
    size_t room = available_bytes / per_search;
    if (room < DEFAULT_CORES) room = DEFAULT_CORES;
    fit.count = static_cast<int32_t>(room);
    fit.why = "-cores " + std::to_string(wanted) + ": " + gigabytes(available_bytes) +
              " of memory is free, room for " + std::to_string(room) + " searches of up to " +
              gigabytes(per_search) + " each";
  }
  if (!fit.why.empty()) fit.why += "; " + std::to_string(fit.count) + " run at once";
  return fit;
}

int32_t usable_cpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return CPU_COUNT(&set);
}

bool keep_to_one_core(int32_t slot) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
  const int32_t count = CPU_COUNT(&set);
  if (count <= 0) return false;
  int32_t wanted = slot % count;
  for (int32_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &set)) continue;
    if (wanted-- > 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
  }
  return false;
}
