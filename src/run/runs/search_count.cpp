#include "run/runs/search_count.h"

#include <sched.h>

#include <cstdio>

#include "base/working_areas.h"
#include "thread_a/forward_area.h"
#include "thread_b/node_table.h"

namespace {

constexpr int32_t DEFAULT_CORES = 2;
constexpr size_t MB = size_t{1} << 20;
// Areas end on a boundary of pages of 2 MB, where their stores ask for such pages.
constexpr size_t AREA_STEP = 2 * MB;

size_t round_up(size_t bytes) { return (bytes + AREA_STEP - 1) / AREA_STEP * AREA_STEP; }
size_t round_down(size_t bytes) { return bytes / AREA_STEP * AREA_STEP; }
size_t at_most(size_t a, size_t b) { return a < b ? a : b; }

}  // namespace

size_t least_forward_bytes() { return round_up(thread_a::layout::least_bytes); }
size_t least_reverse_bytes() { return round_up(thread_b::REVERSE_ARENA_LEAST_BYTES); }

size_t full_need_bytes(int32_t count) {
  const size_t further = count > DEFAULT_CORES ? static_cast<size_t>(count - DEFAULT_CORES) : 0;
  return FORWARD_ARENA_BYTES + REVERSE_ARENA_BYTES + further * FORWARD_ARENA_BYTES;
}

size_t address_slack_bytes(int32_t count) {
  return 128 * MB + 16 * MB * static_cast<size_t>(count > DEFAULT_CORES ? count : DEFAULT_CORES);
}

std::string size_text(size_t bytes) {
  char text[32];
  if (bytes >= 1000 * 1000 * 1000) {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
  } else {
    std::snprintf(text, sizeof text, "%zu MB", bytes / 1000000);
  }
  return text;
}

search_memory fit_searches(int32_t wanted, int32_t cpus, size_t level_bytes, size_t address_bytes) {
  search_memory fit;
  fit.count = wanted;
  fit.level_bytes = level_bytes;
  // The pair runs however few cores there are.
  const int32_t cap = cpus > DEFAULT_CORES ? cpus : DEFAULT_CORES;
  if (cpus > 0 && fit.count > cap) {
    fit.count = cap;
    fit.why = "-cores " + std::to_string(wanted) + ": this process may use " + std::to_string(cpus) +
              (cpus == 1 ? " core" : " cores");
  }
  // Each search beyond the pair holds a forward area of its own, of the least size at least.
  const size_t least = least_forward_bytes();
  if (level_bytes > 0 && fit.count > DEFAULT_CORES &&
      level_bytes / static_cast<size_t>(fit.count) < least) {
    size_t room = level_bytes / least;
    if (room < DEFAULT_CORES) room = DEFAULT_CORES;
    fit.count = static_cast<int32_t>(room);
    fit.why = "-cores " + std::to_string(wanted) + ": a level may have " + size_text(level_bytes) +
              " of memory, room for " + std::to_string(room) + " searches of at least " + size_text(least);
  }
  if (!fit.why.empty()) fit.why += "; " + std::to_string(fit.count) + " run at once";

  // Every area gets an even share of the level's memory, up to its full size; the pair's
  // forward area takes at least its least, and the reverse area what is left.
  const size_t shares = static_cast<size_t>(fit.count > DEFAULT_CORES ? fit.count : DEFAULT_CORES);
  size_t forward = FORWARD_ARENA_BYTES;
  size_t reverse = REVERSE_ARENA_BYTES;
  if (level_bytes > 0) {
    const size_t share = level_bytes / shares;
    forward = at_most(forward, share > least ? share : least);
    // The pair's forward area and each further search's copy of it.
    const size_t forward_areas = (shares - 1) * forward;
    reverse = at_most(reverse, level_bytes > forward_areas ? level_bytes - forward_areas : 0);
  }
  // One process maps both areas, beside what it needs of its own.
  if (address_bytes > 0) {
    const size_t slack = address_slack_bytes(fit.count);
    const size_t room = address_bytes > slack ? address_bytes - slack : 0;
    if (forward + reverse > room) {
      forward = at_most(forward, room / 2 > least ? room / 2 : least);
      reverse = at_most(reverse, room > forward ? room - forward : 0);
    }
  }
  fit.forward_bytes = round_down(forward);
  fit.reverse_bytes = round_down(reverse);
  fit.enough = fit.forward_bytes >= least && fit.reverse_bytes >= least_reverse_bytes();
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
