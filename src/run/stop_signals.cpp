#include "run/stop_signals.h"

#include <csignal>
#include <cstdlib>

#include "base/run_state.h"

namespace {

volatile std::sig_atomic_t caught_signal = 0;

// A store to a lock-free atomic is safe in a handler, so the searches stop at their next
// look at the flag without waiting for the driver.
static_assert(std::atomic<int32_t>::is_always_lock_free);

extern "C" void on_stop_signal(int signal_number) {
  caught_signal = signal_number;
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

int stop_signal() { return caught_signal; }

const char* stop_signal_name(int signal_number) {
  return signal_number == SIGINT ? "SIGINT (Ctrl-C)" : "SIGTERM";
}

void end_by_stop_signal(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);  // only when the signal was blocked
}
