#include "run/runs/live_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "base/clock.h"
#include "base/messages.h"
#include "base/resident_memory.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "run/portfolio/solve_driver.h"
#include "run/runs/stop_signals.h"

namespace {

constexpr int64_t REDRAW_MS = 1000;

bool drawing = false;  // standard error is a terminal
bool allowed = true;
bool drawn = false;    // a line stands on the terminal now
std::string line_heading;
int64_t begun_ms = 0;
int64_t last_draw_ms = 0;

void write_all(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t done = write(2, p, left);
    if (done <= 0) return;  // a terminal that takes nothing loses the line, nothing else
    p += done;
    left -= static_cast<size_t>(done);
  }
}

std::string forward_text(int32_t activity) {
  const int32_t stage = activity / ACTIVITY_STAGE;
  switch (activity % ACTIVITY_STAGE) {
    case ACTIVITY_PLAN_SEARCH: return "thread A phase 1 plan search";
    case ACTIVITY_TARGET_STAGE: return "thread A phase 1 stage " + std::to_string(stage);
    case ACTIVITY_SIDE_ALONE: return "thread A side search";
    case ACTIVITY_PHASE_TWO: return "thread A phase 2";
    default: return "thread A starting";
  }
}

std::string reverse_text(int32_t activity) {
  switch (activity) {
    case ACTIVITY_GOAL_ROOM: return "thread B goal-room search";
    case ACTIVITY_GENERAL: return "thread B general search";
    default: return "thread B starting";
  }
}

std::string memory_text(size_t bytes) {
  char text[32];
  if (bytes >= (size_t{1} << 30)) {
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1 << 30));
  } else {
    std::snprintf(text, sizeof text, "%zu MB", bytes >> 20);
  }
  return text;
}

// The terminal's width, so that the line never wraps: a wrapped line is not redrawn in
// place by a carriage return.
size_t terminal_columns() {
  winsize size{};
  if (ioctl(2, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col - 1;
  return 79;
}

// True, and the time of this drawing noted, once a second has passed since the last.
bool redraw_due(int64_t now) {
  if (!drawing || now - last_draw_ms < REDRAW_MS) return false;
  last_draw_ms = now;
  return true;
}

void draw(const std::string& line) {
  std::string text = "pushsolve: " + line_heading + line;
  const size_t columns = terminal_columns();
  if (text.size() > columns) text.resize(columns);
  write_all("\r" + text + "\x1b[K");
  drawn = true;
}

// The driver's hook, at every poll: a signal that arrived while the stop flag was being
// reset for a new search still stops it, and the line is redrawn once a second.
void poll() {
  if (stop_signal() != 0) stop_flag = STOP_NOW;
  const int64_t now = clock_ms();
  if (redraw_due(now)) draw(live_line_text(now - begun_ms, run_resident_bytes()));
}

}  // namespace

std::string live_line_text(int64_t elapsed_ms, size_t resident) {
  std::string text = std::to_string(elapsed_ms / 1000) + " s";
  if (forward_status.load() == STATUS_OK) text += ", " + forward_text(forward_activity.load());
  if (reverse_status.load() == STATUS_OK) text += ", " + reverse_text(reverse_activity.load());
  return text + ", " + memory_text(resident);
}

std::string optimising_line_text(int64_t elapsed_ms, int64_t moves, int64_t pushes) {
  return std::to_string(elapsed_ms / 1000) + " s, optimising: " + counted(moves, "move", "moves") + ", " +
         counted(pushes, "push", "pushes");
}

void live_line_optimising(int64_t moves, int64_t pushes) {
  const int64_t now = clock_ms();
  if (redraw_due(now)) draw(optimising_line_text(now - begun_ms, moves, pushes));
}

void live_line_begin(const std::string& heading) {
  forward_activity = ACTIVITY_NONE;
  reverse_activity = ACTIVITY_NONE;
  drawing = allowed && isatty(2) != 0;
  line_heading = heading;
  begun_ms = clock_ms();
  // The first line after a second: a level solved at once draws none.
  last_draw_ms = begun_ms;
  driver_poll_hook = poll;
}

void live_line_allow(bool allow) { allowed = allow; }

void live_line_end() {
  if (drawn) write_all("\r\x1b[K");
  drawn = false;
}
