/*
 * Settles how many levels run at once, then what memory and how many searches each gets. The order
 * matters: the core count limits the jobs, the jobs divide the free memory, and that share limits
 * the searches and their areas. Limits met on the way are collected as lines, and short_of is
 * filled only when the searches' areas do not reach their least sizes.
 */
#include "run/runs/run_memory.h"

#include "run/runs/level_jobs.h"

level_memory fit_level_memory(const run_options& options, int32_t jobs_wanted, int32_t cpus,
                              const memory_room& room) {
  level_memory fit;
  // Zero for both memory bounds leaves only the cpu limit in force; a level's share is not known
  // until the jobs are.
  const int32_t cores = fit_searches(options.cores, cpus, 0, 0).count;
  // The memory free counts for the whole machine, a cgroup's limit for this process's group.
  const size_t machine = smaller_bound(room.free_bytes, room.cgroup_bytes);
  if (jobs_wanted > 1) {
    std::string why;
    fit.jobs = fit_job_count(jobs_wanted, cores, cpus, machine, options.memory_bytes, why);
    if (!why.empty()) fit.lines.push_back(why);
  }
  // The divisor is at least 1: jobs starts there, and fit_job_count returns no less when several
  // are wanted.
  const size_t share = machine / static_cast<size_t>(fit.jobs);
  const size_t level = smaller_bound(options.memory_bytes, share);
  if (options.memory_bytes > 0 && level < options.memory_bytes)
    fit.lines.push_back("-memory " + std::to_string(options.memory_bytes / 1000000) + ": " +
                        size_text(machine) + " of memory is free" +
                        (fit.jobs > 1 ? ", " + size_text(share) + " for each of " + std::to_string(fit.jobs) +
                                            " levels at once"
                                      : std::string()) +
                        "; a level has " + size_text(level));
  fit.searches = fit_searches(options.cores, cpus, level, room.address_bytes);
  // The pair alone is never held back, so without -cores there is nothing to say.
  if (options.cores_given && !fit.searches.why.empty()) fit.lines.push_back(fit.searches.why);
  if (!fit.searches.enough) {
    // Whichever bound is the tightest left too little.
    const size_t slack = address_slack_bytes(fit.searches.count);
    // Zero stands for no address limit below, so a limit that the slack uses up becomes 1 and
    // still ranks as the tightest. For two searches the slack is 160 MB.
    const size_t address = room.address_bytes > slack ? room.address_bytes - slack : (room.address_bytes > 0 ? 1 : 0);
    std::string bound;
    if (address > 0 && (level == 0 || address <= level)) {
      bound = "the address-space limit (ulimit -v) leaves " + size_text(room.address_bytes);
    } else if (options.memory_bytes > 0 && level == options.memory_bytes) {
      bound = "-memory gives " + size_text(level);
    } else if (room.cgroup_bytes > 0 && room.cgroup_bytes <= room.free_bytes) {
      bound = "the cgroup's memory limit leaves " + size_text(level);
    } else {
      bound = size_text(level) + " of memory is free" + (fit.jobs > 1 ? " for each level" : "");
    }
    fit.short_of = "a level's searches need at least " + size_text(least_forward_bytes() + least_reverse_bytes()) +
                   ", and " + bound;
  }
  return fit;
}
