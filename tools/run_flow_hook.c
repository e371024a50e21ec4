// The recorder that tools/run_flow.py links into a build made with -finstrument-functions:
// every entry to and exit from an instrumented function on a process's main thread is
// written at once, as "E offset" or "X offset" (the function's address less the
// executable's start), to RUN_FLOW_DIR/trace.PID. Written at once, because the forked
// processes of a run end with _exit or a kill. A forked process opens a file of its own,
// whose first line names its parent and how many of the parent's lines came before the
// fork. Calls on other threads are not written.
#define _GNU_SOURCE
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define NO_TRACE __attribute__((no_instrument_function))

extern char __executable_start;

static int trace_fd = -1;
static int trace_tried = 0;
static uint64_t trace_lines = 0;  // of this process, header excluded
static __thread int thread_kind = 0;  // 0 not known, 1 the main thread, 2 another

static NO_TRACE void open_trace(long parent, uint64_t parent_lines) {
  trace_tried = 1;
  const char* dir = getenv("RUN_FLOW_DIR");
  if (dir == NULL) return;
  char path[4096];
  snprintf(path, sizeof path, "%s/trace.%ld", dir, (long)getpid());
  trace_fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (trace_fd >= 0)
    dprintf(trace_fd, "P %ld %ld %llu\n", (long)getpid(), parent, (unsigned long long)parent_lines);
}

static NO_TRACE void after_fork_in_child(void) {
  // The thread that forked is the child's only thread.
  thread_kind = 1;
  const uint64_t parent_lines = trace_lines;
  trace_lines = 0;
  if (trace_fd >= 0) close(trace_fd);  // the parent's file, inherited
  trace_fd = -1;
  open_trace((long)getppid(), parent_lines);
}

static NO_TRACE __attribute__((constructor)) void register_fork_handler(void) {
  pthread_atfork(NULL, NULL, after_fork_in_child);
}

static NO_TRACE void record(char kind, void* function) {
  if (thread_kind == 0) thread_kind = gettid() == getpid() ? 1 : 2;
  if (thread_kind != 1) return;
  if (!trace_tried) open_trace(0, 0);
  if (trace_fd < 0) return;
  char line[40];
  const int n = snprintf(line, sizeof line, "%c %lx\n", kind,
                         (unsigned long)((uintptr_t)function - (uintptr_t)&__executable_start));
  if (write(trace_fd, line, (size_t)n) == n) ++trace_lines;
}

NO_TRACE void __cyg_profile_func_enter(void* function, void* call_site) {
  (void)call_site;
  record('E', function);
}

NO_TRACE void __cyg_profile_func_exit(void* function, void* call_site) {
  (void)call_site;
  record('X', function);
}
