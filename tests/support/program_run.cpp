/*
 * Gives each test its own directory under TMPDIR, or /tmp when that is unset or empty, and starts
 * programs there as child processes. A run forks, redirects the child's output into two pipes, and
 * then polls: it empties the pipes, asks whether the child has ended, and sends a signal or kills
 * it when due. The file helpers resolve names against the same directory, so a test can write
 * input before a run and inspect what the run left behind.
 */
#include "support/program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/test_support.h"

namespace {

// Appends what the pipe holds now; false once the writer has closed it.
bool drain(int fd, std::string& text) {
  char buf[4096];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got > 0) {
      text.append(buf, static_cast<size_t>(got));
    } else if (got == 0) {
      return false;
    } else {
      return errno == EAGAIN || errno == EINTR;
    }
  }
}

}  // namespace

void ProgramRun::SetUp() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pushsolve_cli_XXXXXX";
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer; the
  // finished name is read back from it.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  ASSERT_NE(mkdtemp(buf.data()), nullptr);
  dir_ = buf.data();
}

void ProgramRun::TearDown() {
  std::string cmd = "rm -rf '" + dir_ + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

void ProgramRun::write_file(const std::string& name, const std::string& content) const {
  std::ofstream out(path(name), std::ios::binary);
  out << content;
}

bool ProgramRun::exists(const std::string& name) const {
  struct stat st;
  return stat(path(name).c_str(), &st) == 0;
}

std::string ProgramRun::read_file(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> ProgramRun::listing() const {
  std::set<std::string> names;
  // Paths are kept relative with a leading slash, and "" stands for the scratch directory itself,
  // so a file a in sub is listed as "/sub/a".
  std::vector<std::string> todo{""};
  while (!todo.empty()) {
    std::string rel = todo.back();
    todo.pop_back();
    DIR* d = opendir((dir_ + rel).c_str());
    if (!d) continue;
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      names.insert(rel + "/" + n);
      // Only real directories are descended into; a symbolic link is listed but not followed, so a
      // link cycle cannot keep the loop going.
      if (e->d_type == DT_DIR) todo.push_back(rel + "/" + n);
    }
    closedir(d);
  }
  return names;
}

run_result ProgramRun::run(const std::vector<std::string>& args, int timeout_s,
                           const std::function<void()>& in_child) const {
  return run_command(PUSHSOLVE_BINARY, args, timeout_s, in_child);
}

run_result ProgramRun::run_command(const std::string& program, const std::vector<std::string>& args,
                                   int timeout_s, const std::function<void()>& in_child,
                                   int signal_number, int signal_after_ms) const {
  run_result result;
  // Pipes rather than files: a limit on file sizes set for the program leaves them alone.
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "no pipes for the program's output";
    return result;
  }
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the test process. A failed chdir
    // or exec therefore shows up as an ordinary exit with code 127.
    if (chdir(dir_.c_str()) != 0) _exit(127);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    close(out[1]);
    close(err[1]);
    // Runs after the redirection and chdir, so whatever it prints is captured and the limits it
    // sets carry over into the program.
    if (in_child) in_child();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  // Reads must not block, or a silent child would hold up the timeout and signal checks below.
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  bool ended = false;
  for (;;) {
    // Emptied on every round, because a child that fills a pipe blocks in write and would never
    // end.
    drain(out[0], result.out);
    drain(err[0], result.err);
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    }
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (signal_number != 0 && elapsed * 1000 >= signal_after_ms) {
      kill(pid, signal_number);
      // Zeroed so the signal goes out once. With signal_after_ms 50 it is sent at the first poll
      // at or after 50 ms, and polls are about 10 ms apart.
      signal_number = 0;
    }
    if (elapsed > timeout_s) {
      kill(pid, SIGKILL);
      // Waits for the killed child so no zombie stays. ended remains false, so a timeout reports
      // exited false, exit_code -1 and signal 0 rather than SIGKILL.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The rest of what it printed: once it has ended, all of it is in the pipes.
  drain(out[0], result.out);
  drain(err[0], result.err);
  close(out[0]);
  close(err[0]);
  if (ended) {
    result.exited = WIFEXITED(status);
    result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

void ProgramRun::expect_solution(const std::string& name, const std::string& level) const {
  ASSERT_TRUE(exists(name));
  std::string text = read_file(name);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // The first newline must also be the last character: "rrU\n" has size 4 and its newline at index
  // 3.
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_TRUE(independent_replay(level, text.substr(0, text.size() - 1))) << text;
}

void expect_clean_exit(const run_result& r) {
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 0);
}
