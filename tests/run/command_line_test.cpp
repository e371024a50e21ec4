// The program as a whole, run as a separate process in a scratch directory: which file it
// writes, with what, and that it always exits 0.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/option_walk.h"
#include "support/test_support.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports its sanitizers through __has_feature, GCC through the __SANITIZE_ macros tested
// below. The outer defined() test stands on its own line because a compiler without __has_feature
// could not parse the call. If both branches apply, the second definition is identical, which the
// preprocessor accepts.
#define PUSHSOLVE_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PUSHSOLVE_UNDER_SANITIZER 1
#endif

namespace {

// One box already stands on a goal and the other has to be brought to the free one. The title line
// starts with ';', so the level also covers text ahead of the board.
const char* const SOLVABLE_LEVEL =
    "; Microban 1\n"
    "####\n"
    "# .#\n"
    "#  ###\n"
    "#*@  #\n"
    "#  $ #\n"
    "#  ###\n"
    "####\n";

// Two boxes off their goals: no single box move solves it, so every search has looked at
// the clock before it can finish.
const char* const TWO_MOVE_LEVEL =
    "#######\n"
    "#@ $ .#\n"
    "#  $ .#\n"
    "#######\n";

const char* const REJECTED_LEVEL = "no board lines here\n";

// The defaults describe a run that had to be killed: not exited, code -1. Its seconds stay 0 as
// well, so a check on the duration means something only together with a check of exited.
struct run_result {
  bool exited = false;  // ended by itself (not by signal or timeout)
  int exit_code = -1;
  double seconds = 0;
};

class ProgramRun : public ::testing::Test {
 protected:
  // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters in place,
  // so it needs a writable, NUL-terminated buffer instead of the string itself, and dir_ is taken
  // from that buffer afterwards.
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pushsolve_cli_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream out(path(name), std::ios::binary);
    out << content;
  }

  bool exists(const std::string& name) const {
    struct stat st;
    return stat(path(name).c_str(), &st) == 0;
  }

  // A file that cannot be opened also reads as an empty string. Tests that expect empty content
  // therefore assert exists() first, or a missing file would pass.
  std::string read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Every entry of the scratch directory, subdirectories included.
  std::set<std::string> listing() const {
    std::set<std::string> names;
    // Directories still to be read, as paths relative to dir_. The root is the empty string, so
    // names come out with a leading slash: "/level.txt", or "/adir/x" one level down.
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
        // A symbolic link has another type, so it is listed but not followed.
        if (e->d_type == DT_DIR) todo.push_back(rel + "/" + n);
      }
      closedir(d);
    }
    return names;
  }

  // Runs the program with exactly these arguments, the scratch directory as working
  // directory; kills it after timeout_s.
  run_result run(const std::vector<std::string>& args, int timeout_s = 60) const {
    return run_command(PUSHSOLVE_BINARY, args, timeout_s);
  }

  // Forks, executes the program in the child and polls for its end in the parent, since waitpid
  // itself has no timeout. The argument strings go straight to execv with no shell between, so
  // empty names and names with odd characters arrive unchanged.
  run_result run_command(const std::string& program, const std::vector<std::string>& args,
                         int timeout_s) const {
    run_result result;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      // The directory changes before execv, so a relative program path would be looked up in the
      // scratch directory. Both failure paths leave with 127, which expect_clean_exit rejects, and
      // use _exit so that the child does not run the test process's exit handlers or flush its
      // copied buffers.
      if (chdir(dir_.c_str()) != 0) _exit(127);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    while (true) {
      // WNOHANG returns 0 while the child is still running; the loop then checks the clock and
      // sleeps 10 ms, so a measured time can be late by about that much.
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (elapsed > timeout_s) {
        kill(pid, SIGKILL);
        // The killed child still has to be reaped, or it would stay behind as a zombie. The result
        // goes back with its defaults.
        waitpid(pid, &status, 0);
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.exited = WIFEXITED(status);
    // WEXITSTATUS has a meaning only after a normal exit; death by a signal gives -1.
    result.exit_code = result.exited ? WEXITSTATUS(status) : -1;
    return result;
  }

  // The solution file holds one line that solves the level.
  void expect_solution(const std::string& name, const std::string& level) const {
    // A failed ASSERT returns from this helper, not from the calling test. Here it keeps back()
    // from being called on an empty string.
    ASSERT_TRUE(exists(name));
    std::string text = read_file(name);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The first newline being the last character means there is exactly one line; it is cut off
    // before the replay.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    EXPECT_TRUE(independent_replay(level, text.substr(0, text.size() - 1))) << text;
  }

  std::string dir_;
};

void expect_clean_exit(const run_result& r) {
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.exit_code, 0);
}

// Expected rule: optional white space, an optional sign, then digits up to the first other
// character. No digits or a value of zero gives 600, so "- 5" is 600 because a space follows the
// sign, while "1 2" is 1. Values outside int32_t stop at its ends, and leading zeros do not count
// as overflow.
TEST(TimeOption, ParsesLikeADecimalPrefix) {
  struct { const char* text; int32_t seconds; } cases[] = {
      {"", 600},          {"0", 600},           {"abc", 600},        {"-0", 600},
      {"30", 30},         {"30abc", 30},        {"  \t\n7", 7},      {"+12", 12},
      {"-5", -5},         {"- 5", 600},         {"1 2", 1},          {"0007", 7},
      {"2147483647", INT_MAX},                  {"2147483648", INT_MAX},
      {"99999999999999999999999999", INT_MAX},  {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},                 {"-99999999999999999999999", INT_MIN},
      {"000000000000000000000000000000042", 42},
  };
  for (auto& c : cases) EXPECT_EQ(parse_time_limit(c.text), c.seconds) << '"' << c.text << '"';
}

// Taking a value does not skip it: in "-in -out x" the first option takes "-out", which is then
// examined as an option itself and takes "x".
TEST(OptionWalk, FollowingArgumentIsExaminedToo) {
  struct {
    std::vector<std::string> args;
    const char* in;
    const char* out;
    const char* time;
  } cases[] = {
      {{"-in", "a", "-out", "b"}, "a", "b", ""},
      {{"-time", "5", "-out", "b", "-in", "a"}, "a", "b", "5"},
      {{"-in", "a", "-in", "c", "-out", "b"}, "c", "b", ""},
      {{"-in", "-out", "x"}, "-out", "x", ""},
      {{"-out", "b", "-in"}, "", "b", ""},           // the last argument is never an option
      {{"-in", "a", "-out", "b", "-time"}, "a", "b", ""},
      {{"x", "-IN", "a", "-in=a", "b"}, "", "", ""},  // whole-string, case-sensitive match
  };
  for (auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("pushsolve")};
    for (auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The count leaves out the closing null pointer, as in main: four arguments make six pointers
    // and a count of 5.
    program_options o = walk_options(static_cast<int>(argv.size()) - 1, argv.data());
    // An option that was not given must come back as an empty string; EXPECT_STREQ fails on a null
    // pointer here.
    EXPECT_STREQ(o.level_file, c.in);
    EXPECT_STREQ(o.solution_file, c.out);
    EXPECT_STREQ(o.time_text, c.time);
  }
}

TEST_F(ProgramRun, TooFewArgumentsOrMissingNamesWriteNothing) {
  write_file("level.txt", SOLVABLE_LEVEL);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-in"},
      {"-in", "level.txt"},
      {"-out", "sol.txt"},
      {"-in", "level.txt", "-time", "5"},
      {"-out", "sol.txt", "-in"},
      {"-in", "", "-out", "sol.txt"},
      {"-in", "level.txt", "-out", ""},
  };
  for (auto& args : cases) {
    expect_clean_exit(run(args));
    // Comparing the whole listing also catches a file written under an unexpected name.
    EXPECT_EQ(listing(), std::set<std::string>{"/level.txt"});
  }
}

TEST_F(ProgramRun, MissingOrUnreadableLevelFileLeavesNoSolutionFile) {
  ASSERT_EQ(mkdir(path("adir").c_str(), 0700), 0);
  for (const char* name : {"missing.txt", "adir"}) {
    expect_clean_exit(run({"-in", name, "-out", "sol.txt"}));
    EXPECT_FALSE(exists("sol.txt")) << name;
  }
}

TEST_F(ProgramRun, OptionsInAnyOrderSolve) {
  write_file("level.txt", SOLVABLE_LEVEL);
  const std::vector<std::vector<std::string>> orders = {
      {"-in", "level.txt", "-out", "sol.txt"},
      {"-out", "sol.txt", "-in", "level.txt"},
      {"-time", "20", "-out", "sol.txt", "-in", "level.txt"},
      {"-out", "sol.txt", "-time", "20", "-in", "level.txt"},
  };
  for (auto& args : orders) {
    expect_clean_exit(run(args));
    expect_solution("sol.txt", SOLVABLE_LEVEL);
    // Without this, the next order could pass on the file left by the one before.
    ASSERT_EQ(unlink(path("sol.txt").c_str()), 0);
  }
}

TEST_F(ProgramRun, LaterOccurrenceWins) {
  write_file("level.txt", SOLVABLE_LEVEL);
  // Second -in names a missing file: nothing may be written.
  expect_clean_exit(run({"-in", "level.txt", "-in", "missing.txt", "-out", "sol.txt"}));
  // This run has to come before those that write sol.txt, or the check would find their file.
  EXPECT_FALSE(exists("sol.txt"));
  // Second -in names the level: solved.
  expect_clean_exit(run({"-in", "missing.txt", "-in", "level.txt", "-out", "sol.txt"}));
  expect_solution("sol.txt", SOLVABLE_LEVEL);
  // Second -out wins; the first name is never created.
  expect_clean_exit(run({"-out", "first.txt", "-in", "level.txt", "-out", "second.txt"}));
  EXPECT_FALSE(exists("first.txt"));
  expect_solution("second.txt", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, OptionNameAsValue) {
  // "-in -out x": the level file is the file called "-out", the solution file is x.
  write_file("-out", SOLVABLE_LEVEL);
  expect_clean_exit(run({"-in", "-out", "x"}));
  expect_solution("x", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, ZeroOrWordyTimeStillSearches) {
  // Read literally, 0 or a non-number would stop the run at once and leave the file empty.
  write_file("level.txt", SOLVABLE_LEVEL);
  for (const char* t : {"0", "abc", "30abc"}) {
    expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt", "-time", t}));
    expect_solution("sol.txt", SOLVABLE_LEVEL);
  }
}

TEST_F(ProgramRun, NegativeTimeEndsAtOnceWithEmptyFile) {
  write_file("level.txt", TWO_MOVE_LEVEL);
  // The run without a limit shows that the level can be solved, so the empty file below is due to
  // the time option alone.
  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  expect_solution("sol.txt", TWO_MOVE_LEVEL);
  run_result r = run({"-in", "level.txt", "-out", "sol.txt", "-time", "-5"});
  expect_clean_exit(r);
  EXPECT_LT(r.seconds, 3.0);
  ASSERT_TRUE(exists("sol.txt"));
  EXPECT_EQ(read_file("sol.txt"), "");
}

TEST_F(ProgramRun, RejectedLevelLeavesEmptyFileReplacingOldOne) {
  write_file("level.txt", REJECTED_LEVEL);
  write_file("sol.txt", "an old solution that must go\n");
  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  ASSERT_TRUE(exists("sol.txt"));
  EXPECT_EQ(read_file("sol.txt"), "");
}

TEST_F(ProgramRun, SolutionReplacesOldFile) {
  write_file("level.txt", SOLVABLE_LEVEL);
  // Longer than the solution, so writing over the old file without truncating it would leave x
  // characters after the newline, which expect_solution notices.
  write_file("sol.txt", std::string(5000, 'x'));
  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  expect_solution("sol.txt", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, OnlyTheFirst12000BytesAreRead) {
  // Comment lines up to byte `offset`, then the level, then more comment lines to 20,000.
  auto padded = [](size_t offset) {
    std::string text;
    while (text.size() + 10 <= offset) text += "; padding\n";
    // Fills what whole 10-byte lines leave over, nothing for the offsets used here. With the
    // newline after it, the level starts at byte 11,001 or 12,501. It is 56 bytes long, so the
    // first lies wholly within the limit and the second wholly beyond it.
    text += std::string(offset - text.size(), ';');
    text += "\n";
    text += SOLVABLE_LEVEL;
    while (text.size() < 20000) text += "; padding\n";
    return text;
  };
  write_file("early.txt", padded(11000));
  expect_clean_exit(run({"-in", "early.txt", "-out", "early_sol.txt"}));
  expect_solution("early_sol.txt", SOLVABLE_LEVEL);

  write_file("late.txt", padded(12500));
  expect_clean_exit(run({"-in", "late.txt", "-out", "late_sol.txt"}));
  ASSERT_TRUE(exists("late_sol.txt"));
  EXPECT_EQ(read_file("late_sol.txt"), "");
}

TEST_F(ProgramRun, TextEndsAtFirstNul) {
  // The NUL is added as a char, since a string literal would end at it. The level behind it is
  // valid, so an empty solution file shows that reading stopped there.
  write_file("nul.txt", std::string("; level follows\n") + '\0' + SOLVABLE_LEVEL);
  expect_clean_exit(run({"-in", "nul.txt", "-out", "sol.txt"}));
  ASSERT_TRUE(exists("sol.txt"));
  EXPECT_EQ(read_file("sol.txt"), "");
}

TEST_F(ProgramRun, LongNamesAreUsedWholeNeverCut) {
  // A real level file whose path is exactly 271 characters long: a name that starts with
  // that path must not be cut down to it.
  ASSERT_LT(dir_.size(), 100u);
  std::string rel;
  // With a 25-character dir_, budget is 245: 150 for the subdirectory, a slash and 94 for the file
  // name, and 25 + 1 + 245 is 271. The assertion that dir_ is shorter than 100 keeps the unsigned
  // subtractions below from wrapping.
  size_t budget = 271 - dir_.size() - 1;  // characters after "<dir>/"
  std::string sub = std::string(150, 'd');
  ASSERT_EQ(mkdir(path(sub).c_str(), 0700), 0);
  rel = sub + "/" + std::string(budget - sub.size() - 1, 'f');
  ASSERT_EQ(path(rel).size(), 271u);
  write_file(rel, SOLVABLE_LEVEL);
  const std::set<std::string> before = listing();

  // Cut to 271 characters, this name would open the real level and a solution would appear.
  const std::string long_in = path(rel) + std::string(5000 - path(rel).size(), 'x');
  ASSERT_EQ(long_in.size(), 5000u);
  expect_clean_exit(run({"-in", long_in, "-out", "sol.txt"}));
  EXPECT_EQ(listing(), before);  // unopenable level file: no solution file

  // A solution file name that cannot be created: nothing is written anywhere, and above
  // all not under the first 271 characters of the name.
  const std::string sol_prefix = path(sub + "/" + std::string(budget - sub.size() - 1, 's'));
  ASSERT_EQ(sol_prefix.size(), 271u);
  // The subdirectory exists, so a shortened name could be created there; listing() descends into
  // it and would show the file.
  const std::string long_out = sol_prefix + std::string(5000 - sol_prefix.size(), 'y');
  expect_clean_exit(run({"-in", path(rel), "-out", long_out}));
  EXPECT_EQ(listing(), before);

  const std::string long_time = "7" + std::string(4999, '0');
  expect_clean_exit(run({"-in", path(rel), "-out", "sol.txt", "-time", long_time}));
  expect_solution("sol.txt", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, OutOfMemoryWhenAreasCannotBeReserved) {
#ifdef PUSHSOLVE_UNDER_SANITIZER
  GTEST_SKIP() << "sanitizer shadow memory does not fit under an address-space limit";
#else
  write_file("level.txt", SOLVABLE_LEVEL);
  // The limit is in units of 1024 bytes and survives exec. Because exec replaces the shell, the
  // exit code and a timeout kill concern the program itself, and && keeps it from running without
  // the limit if ulimit fails.
  const std::string script =
      std::string("ulimit -v 3000000 && exec '") + PUSHSOLVE_BINARY + "' -in level.txt -out sol.txt";
  expect_clean_exit(run_command("/bin/sh", {"-c", script}, 60));
  ASSERT_TRUE(exists("sol.txt"));
  EXPECT_EQ(read_file("sol.txt"), "Out of memory.\n");
#endif
}

}  // namespace
