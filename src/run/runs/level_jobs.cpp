/*
 * Runs a list of levels in forked processes and gathers what each reports through a pipe.
 * run_level_jobs forks while a place is free, polls the pipes, and takes the end of a pipe as the
 * end of its process, which it then reaps and whose result it parses and passes on. A stop signal
 * kills whatever still runs. The memory peak is sampled once a round and stays readable until the
 * next run resets it. fit_job_count is separate arithmetic that picks the number of places.
 */
#include "run/runs/level_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/move_string.h"
#include "base/resident_memory.h"
#include "base/working_areas.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/search_count.h"
#include "run/runs/stop_signals.h"

namespace {

// An entry stays in the running list from fork to reaping. fd is the read end of the process's
// pipe, and received gathers its bytes, since a result may take several reads.
struct job {
  size_t item = 0;
  int32_t place = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string received;
};

bool write_all(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t put = write(fd, p, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    left -= static_cast<size_t>(put);
  }
  return true;
}

// The result as the process sends it: the exit code, the line and the moves, a line each.
level_outcome parse(const std::string& text, int wait_status) {
  level_outcome outcome;
  const size_t first = text.find('\n');
  const size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
  // Two line ends mark a complete code and message; with fewer, the wait status supplies the
  // message. The text 0, a message and rR on three lines gives code 0 and the moves rR.
  if (second == std::string::npos) {
    outcome.ending.code = EXIT_NOT_FOUND;
    outcome.ending.line =
        WIFSIGNALED(wait_status)
            ? "the search of this level ended by signal " + std::to_string(WTERMSIG(wait_status))
            : std::string("the search of this level ended without a result");
    return outcome;
  }
  outcome.ending.code = std::atoi(text.substr(0, first).c_str());
  outcome.ending.line = text.substr(first + 1, second - first - 1);
  outcome.moves = text.substr(second + 1);
  if (!outcome.moves.empty() && outcome.moves.back() == '\n') outcome.moves.pop_back();
  return outcome;
}

size_t jobs_peak = 0;

void note_jobs_memory(const std::vector<job>& running) {
  size_t now = resident_bytes();
  for (const job& j : running) now += resident_bytes_of_tree(j.pid);
  if (now > jobs_peak) jobs_peak = now;
}

void end_jobs(std::vector<job>& running) {
  // All are killed before any is waited for, so they die together; the waits then leave no
  // zombies.
  for (job& j : running) kill(j.pid, SIGKILL);
  for (job& j : running) {
    close(j.fd);
    while (waitpid(j.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  running.clear();
}

}  // namespace

bool run_level_jobs(const std::vector<size_t>& items, int32_t jobs,
                    const std::function<run_ending(size_t item, int32_t job)>& solve,
                    const std::function<void(size_t item, const level_outcome& outcome)>& finished) {
  jobs_peak = 0;
  std::vector<job> running;
  std::vector<bool> place_taken(static_cast<size_t>(jobs), false);
  size_t next = 0;
  const pid_t parent = getpid();
  while (next < items.size() || !running.empty()) {
    if (stop_signal() != 0) {
      end_jobs(running);
      return false;
    }
    while (next < items.size() && static_cast<int32_t>(running.size()) < jobs) {
      // Fewer entries than jobs are running here and each holds one place, so a free one is found
      // before the vector ends.
      int32_t place = 0;
      while (place_taken[static_cast<size_t>(place)]) ++place;
      int result[2];
      if (pipe2(result, O_CLOEXEC) != 0) break;
      // Text still buffered here would be copied by the fork and could be printed twice.
      std::fflush(stderr);
      const pid_t pid = fork();
      if (pid == 0) {
        close(result[0]);
        // The level's search ends with the run, even one that was killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the prctl took effect, and then no signal would come; a
        // changed parent id shows it.
        if (getppid() != parent) _exit(0);
        for (const job& j : running) close(j.fd);
        // The process ends with its level: a search still in a step at the limit is left to it.
        leave_searches_at_limit = true;
        const run_ending ending = solve(items[next], place);
        if (stop_signal() != 0) _exit(0);
        std::string text = std::to_string(ending.code) + "\n" + ending.line + "\n";
        if (ending.code == EXIT_SOLVED) text += std::string(solution_text) + "\n";
        write_all(result[1], text);
        std::fflush(stderr);
        _exit(0);
      }
      // With this copy open, read would never report the end of the pipe, and later children would
      // inherit it too.
      close(result[1]);
      if (pid < 0) {
        close(result[0]);
        break;
      }
      place_taken[static_cast<size_t>(place)] = true;
      running.push_back({items[next], place, pid, result[0], ""});
      ++next;
    }
    if (running.empty()) {
      // No process could be made: the remaining levels are not searched.
      break;
    }
    note_jobs_memory(running);
    std::vector<pollfd> fds;
    for (const job& j : running) fds.push_back({j.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    // Going backwards, erasing entry i leaves the lower indices still matching fds.
    for (size_t i = running.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      job& j = running[i];
      char buffer[65536];
      const ssize_t got = read(j.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        j.received.append(buffer, static_cast<size_t>(got));
        continue;
      }
      close(j.fd);
      int status = 0;
      while (waitpid(j.pid, &status, 0) < 0 && errno == EINTR) {
      }
      const job done = std::move(j);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      place_taken[static_cast<size_t>(done.place)] = false;
      if (stop_signal() != 0) continue;
      finished(done.item, parse(done.received, status));
    }
  }
  // A signal that came while the last processes were being reaped ends the loop without passing
  // the check at its top.
  if (stop_signal() != 0) {
    end_jobs(running);
    return false;
  }
  // Also false when processes could not be made and levels are left.
  return next == items.size();
}

size_t level_jobs_memory_peak() { return jobs_peak; }

int32_t fit_job_count(int32_t wanted, int32_t cores, int32_t cpus, size_t available_bytes,
                      size_t level_bytes, std::string& why) {
  why.clear();
  int32_t jobs = wanted;
  // With 8 wanted, 2 cores a level and 6 cpus, 16 exceeds 6 and 3 jobs remain; a count of 0 cpus
  // skips the test.
  if (cpus > 0 && jobs * cores > cpus) {
    jobs = cpus / cores > 0 ? cpus / cores : 1;
    why = "-jobs " + std::to_string(wanted) + ": this process may use " + std::to_string(cpus) +
          (cpus == 1 ? " core" : " cores") + ", " + std::to_string(cores) + " a level";
  }
  // Every level may fill a pair of full areas, and each further search one more, unless
  // -memory holds it to less.
  const size_t per_job = level_bytes > 0 ? level_bytes : full_need_bytes(cores);
  if (available_bytes > 0 && jobs > 1 && static_cast<size_t>(jobs) * per_job > available_bytes) {
    // Room for no level still leaves one job. This reason replaces the one about cores.
    const size_t room = available_bytes / per_job;
    jobs = room > 0 ? static_cast<int32_t>(room) : 1;
    why = "-jobs " + std::to_string(wanted) + ": " + size_text(available_bytes) + " of memory is free, room for " +
          std::to_string(room) + (room == 1 ? " level" : " levels") +
          (level_bytes > 0 ? " of -memory " + std::to_string(level_bytes / 1000000) : std::string()) + " at once";
  }
  if (!why.empty()) why += "; " + std::to_string(jobs) + " run at once";
  return jobs;
}
