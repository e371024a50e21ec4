#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// Defined in a sanitized build (ASan or TSan, under GCC or Clang), where some runs of the
// program cannot take place or take much longer.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PUSHSOLVE_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PUSHSOLVE_UNDER_SANITIZER 1
#endif

// How a run of the program as a separate process ended, and what it printed.
struct run_result {
  bool exited = false;  // ended by itself (not by signal or timeout)
  int exit_code = -1;
  int signal = 0;  // the signal that ended it, when one did
  double seconds = 0;
  std::string out;  // standard output
  std::string err;  // standard error
};

// A scratch directory per test, made before and removed after it, in which the program
// runs as a separate process.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write_file(const std::string& name, const std::string& content) const;
  bool exists(const std::string& name) const;
  std::string read_file(const std::string& name) const;
  // Every entry of the scratch directory, subdirectories included.
  std::set<std::string> listing() const;

  // Runs the program with exactly these arguments, the scratch directory as working
  // directory; kills it after timeout_s, keeping what it printed until then. `in_child`
  // runs in the child just before exec.
  run_result run(const std::vector<std::string>& args, int timeout_s = 60,
                 const std::function<void()>& in_child = {}) const;
  // With `signal_number`, that signal is sent `signal_after_ms` after the start.
  run_result run_command(const std::string& program, const std::vector<std::string>& args,
                         int timeout_s, const std::function<void()>& in_child = {},
                         int signal_number = 0, int signal_after_ms = 0) const;

  // The solution file holds one line that solves the level.
  void expect_solution(const std::string& name, const std::string& level) const;

  std::string dir_;
};

void expect_clean_exit(const run_result& r);
