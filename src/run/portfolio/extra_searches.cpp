#include "run/portfolio/extra_searches.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/move_string.h"
#include "base/resident_memory.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "feature_search/feature_search.h"
#include "thread_a/forward_config.h"
#include "thread_a/forward_thread.h"

size_t extra_search_bytes = FORWARD_ARENA_BYTES;

namespace {

struct extra_search {
  pid_t pid = -1;
  int go_fd = -1;      // the parent's end: one byte starts the search, closing it ends it
  int result_fd = -1;  // the parent's end: the status, then the solution's letters
  search_entry entry;
  bool started = false;
  bool ended = false;
  std::string received;
};

std::vector<extra_search> searches;
// Searches that never started: each ends by itself once its start pipe is closed, and is
// reaped later, so that ending a run does not wait for them to be scheduled.
std::vector<pid_t> unstarted;
std::string solution;
int32_t solution_config = -1;
search_kind solution_kind = search_kind::thread_a;

bool write_all(int fd, const void* data, size_t bytes) {
  const char* p = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t put = write(fd, p, bytes);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    bytes -= static_cast<size_t>(put);
  }
  return true;
}

// The forked process: waits for its start, runs its search and sends the status and, when
// solved, the moves. It never returns.
[[noreturn]] void run_child(pid_t parent, int go_fd, int result_fd, search_entry entry,
                            void (*prepare)()) {
  // The search ends with the process that started it, even one that was killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(0);
  char go = 0;
  ssize_t got;
  do got = read(go_fd, &go, 1);
  while (got < 0 && errno == EINTR);
  if (got != 1) _exit(0);
  if (prepare != nullptr) prepare();
  stop_flag = STOP_NONE;
  int32_t status;
  if (entry.kind == search_kind::feature) {
    // As much memory as the run allows each search, in place of the areas this process
    // inherited and never touches: the address space is the same.
    release_working_areas();
    status = feature_search::solve_level(feature_search::configuration(entry.config), extra_search_bytes);
  } else {
    thread_a::select_forward_config(entry.config);
    status = thread_a::forward_search();
  }
  write_all(result_fd, &status, sizeof status);
  if (status == STATUS_SOLVED) write_all(result_fd, solution_text, std::strlen(solution_text));
  // The kernel hands the pages back; nothing of the parent's (buffers, exit handlers) runs.
  _exit(0);
}

// Reads what is there; on the end of the stream the search has ended.
void read_from(extra_search& s) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(s.result_fd, buffer, sizeof buffer);
    if (got > 0) {
      s.received.append(buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    s.ended = true;  // end of stream, or an error that ends it
    close(s.result_fd);
    s.result_fd = -1;
    int32_t status = 0;
    if (s.received.size() >= sizeof status) std::memcpy(&status, s.received.data(), sizeof status);
    if (status == STATUS_SOLVED && solution_config < 0) {
      solution = s.received.substr(sizeof status);
      solution_config = s.entry.config;
      solution_kind = s.entry.kind;
    }
    return;
  }
}

}  // namespace

int32_t fork_extra_searches(int32_t count, void (*prepare)()) {
  std::vector<search_entry> entries;
  for (int32_t k = 1; k <= count; ++k) entries.push_back(search_entry{search_kind::thread_a, k});
  return fork_searches(entries, prepare);
}

int32_t fork_searches(const std::vector<search_entry>& entries, void (*prepare)()) {
  end_extra_searches();
  reap_unstarted_searches(false);
  solution.clear();
  solution_config = -1;
  const pid_t parent = getpid();
  for (const search_entry& entry : entries) {
    int go[2];
    int result[2];
    if (pipe2(go, O_CLOEXEC) != 0) break;
    if (pipe2(result, O_CLOEXEC) != 0) {
      close(go[0]);
      close(go[1]);
      break;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      // The other searches' pipes are the parent's business.
      for (const extra_search& s : searches) {
        close(s.go_fd);
        close(s.result_fd);
      }
      close(go[1]);
      close(result[0]);
      run_child(parent, go[0], result[1], entry, prepare);
    }
    close(go[0]);
    close(result[1]);
    if (pid < 0) {
      close(go[1]);
      close(result[0]);
      break;
    }
    fcntl(result[0], F_SETFL, fcntl(result[0], F_GETFL) | O_NONBLOCK);
    extra_search s;
    s.pid = pid;
    s.go_fd = go[1];
    s.result_fd = result[0];
    s.entry = entry;
    searches.push_back(std::move(s));
  }
  return static_cast<int32_t>(searches.size());
}

bool start_next_extra_search() {
  for (extra_search& s : searches) {
    if (s.started) continue;
    s.started = true;
    const char go = 1;
    const bool sent = write_all(s.go_fd, &go, 1);
    close(s.go_fd);
    s.go_fd = -1;
    if (!sent) continue;  // that process is gone; try the next
    return true;
  }
  return false;
}

bool poll_extra_searches() {
  for (extra_search& s : searches)
    if (s.started && !s.ended) read_from(s);
  return solution_config >= 0;
}

int32_t extra_searches_running() {
  int32_t n = 0;
  for (const extra_search& s : searches) n += s.started && !s.ended ? 1 : 0;
  return n;
}

const std::string& extra_solution() { return solution; }

int32_t extra_solution_config() { return solution_config; }

search_kind extra_solution_kind() { return solution_kind; }

size_t extra_searches_resident_bytes() {
  size_t all = 0;
  for (const extra_search& s : searches)
    if (s.started && !s.ended) all += resident_bytes_of(s.pid);
  return all;
}

void end_extra_searches() {
  for (extra_search& s : searches)
    if (s.pid > 0 && s.started) kill(s.pid, SIGKILL);
  for (extra_search& s : searches) {
    if (s.go_fd >= 0) close(s.go_fd);
    if (s.result_fd >= 0) close(s.result_fd);
    if (s.pid <= 0) continue;
    if (!s.started) {
      unstarted.push_back(s.pid);
      continue;
    }
    // A started search may hold gigabytes; its pages are back once it is reaped.
    while (waitpid(s.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  searches.clear();
}

void reap_unstarted_searches(bool wait) {
  std::vector<pid_t> left;
  for (const pid_t pid : unstarted) {
    pid_t got;
    do got = waitpid(pid, nullptr, wait ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0) left.push_back(pid);
  }
  unstarted.swap(left);
}
