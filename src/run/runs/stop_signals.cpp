#include "run/runs/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "base/run_state.h"

namespace {

// Lock-free atomics, which a handler may store to: the signal may land on a search thread
// while the main thread reads the note. The searches stop at their next look at the flag
// without waiting for the driver.
std::atomic<int> caught_signal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

extern "C" void on_stop_signal(int signal_number) {
  caught_signal.store(signal_number, std::memory_order_relaxed);
  stop_flag.store(STOP_NOW, std::memory_order_relaxed);
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGINT, SIGTERM}) {
    // A signal ignored from the start (a background job of a script, say) stays ignored.
    struct sigaction before {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

int stop_signal() { return caught_signal.load(std::memory_order_relaxed); }

const char* stop_signal_name(int signal_number) {
  return signal_number == SIGINT ? "SIGINT (Ctrl-C)" : "SIGTERM";
}

void end_by_stop_signal(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);  // only when the signal was blocked
}
