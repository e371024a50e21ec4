// The program as a whole, run as a separate process in a scratch directory: which file it
// writes, with what, and that it always exits 0.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "run/options/option_walk.h"
#include "support/program_run.h"
#include "support/test_levels.h"

namespace {

const std::string SOLVABLE_LEVEL = std::string("; Microban 1\n") + MICROBAN_1;

// Two boxes off their goals: no single box move solves it, so every search has looked at
// the clock before it can finish.
const char* const TWO_MOVE_LEVEL =
    "#######\n"
    "#@ $ .#\n"
    "#  $ .#\n"
    "#######\n";

const char* const REJECTED_LEVEL = "no board lines here\n";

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
    program_options o = walk_options(static_cast<int>(argv.size()) - 1, argv.data());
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
    EXPECT_EQ(listing(), std::set<std::string>{"/level.txt"});
  }
}

TEST_F(ProgramRun, MissingOrUnreadableLevelFileLeavesNoSolutionFile) {
  ASSERT_EQ(mkdir(path("adir").c_str(), 0700), 0);
  // The level file is read before the memory is looked at: with too little for a search,
  // -out gets no out-of-memory line either.
  for (const std::vector<std::string>& more : {std::vector<std::string>{}, {"-memory", "300"}}) {
    for (const char* name : {"missing.txt", "adir"}) {
      std::vector<std::string> args = {"-in", name, "-out", "sol.txt"};
      args.insert(args.end(), more.begin(), more.end());
      expect_clean_exit(run(args));
      EXPECT_FALSE(exists("sol.txt")) << name << (more.empty() ? "" : " -memory 300");
    }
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
    ASSERT_EQ(unlink(path("sol.txt").c_str()), 0);
  }
}

TEST_F(ProgramRun, LaterOccurrenceWins) {
  write_file("level.txt", SOLVABLE_LEVEL);
  // Second -in names a missing file: nothing may be written.
  expect_clean_exit(run({"-in", "level.txt", "-in", "missing.txt", "-out", "sol.txt"}));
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

TEST_F(ProgramRun, ATimeThatIsNoWholeNumberIsSaidWithItsReading) {
  write_file("level.txt", SOLVABLE_LEVEL);
  struct {
    std::string time;
    std::vector<std::string> said;  // the lines of standard error, each after "pushsolve: "
    bool solved = true;
  } cases[] = {
      {"1.5", {"-time 1.5 is read as 1 s: the limit is whole seconds"}},
      {"1e2", {"-time 1e2 is read as 1 s: the limit is whole seconds"}},
      {"30abc", {"-time 30abc is read as 30 s: the limit is whole seconds"}},
      {"0.5", {"-time 0.5 is read as 600 s, the default"}},
      {"abc", {"-time abc is read as 600 s, the default"}},
      {"0", {"-time 0 is read as 600 s, the default"}},
      {"-0", {"-time -0 is read as 600 s, the default"}},
      {"-", {"-time - is read as 600 s, the default"}},
      {"- 5", {"-time '- 5' is read as 600 s, the default"}},
      {"", {"-time '' is read as 600 s, the default"}},
      {"99999999999", {"-time 99999999999 is read as 2147483647 s, the largest limit there is"}},
      {"-1.5", {"-time -1.5 is read as -1 s: a negative limit ends the search at once"}, false},
      {"-5", {"-time -5 is read as -5 s: a negative limit ends the search at once"}, false},
      // Whole numbers: nothing to say.
      {"5", {}},
      {"+5", {}},
      {"0007", {}},
      {" 7 ", {}},
      {"2147483647", {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE("'" + c.time + "'");
    unlink(path("sol.txt").c_str());
    const run_result r = run({"-in", "level.txt", "-out", "sol.txt", "-time", c.time});
    expect_clean_exit(r);
    EXPECT_EQ(r.out, "");
    std::string expected;
    for (auto& line : c.said) expected += "pushsolve: " + line + "\n";
    EXPECT_EQ(r.err, expected);
    if (c.solved) {
      expect_solution("sol.txt", SOLVABLE_LEVEL);
    } else {
      EXPECT_EQ(read_file("sol.txt"), "");
    }
  }
  // Only the value in force is read, and only a run that searches says it.
  EXPECT_EQ(run({"-in", "level.txt", "-out", "sol.txt", "-time", "abc", "-time", "5"}).err, "");
  EXPECT_EQ(run({"-in", "level.txt", "-out", "sol.txt", "-time", "5", "-time", "abc"}).err,
            "pushsolve: -time abc is read as 600 s, the default\n");
  EXPECT_EQ(run({"-in", "missing.txt", "-time", "1.5"}).err.find("-time"), std::string::npos);
  // Thousands of digits are cut in the line.
  const std::string digits(5000, '7');
  EXPECT_EQ(run({"-in", "level.txt", "-out", "sol.txt", "-time", digits}).err,
            "pushsolve: -time " + digits.substr(0, 40) +
                "... is read as 2147483647 s, the largest limit there is\n");
}

TEST_F(ProgramRun, NegativeTimeEndsAtOnceWithEmptyFile) {
  write_file("level.txt", TWO_MOVE_LEVEL);
  write_file("sol.txt", "uuRRdLLd\n");  // a solution of another level
  run_result r = run({"-in", "level.txt", "-out", "sol.txt", "-time", "-5"});
  expect_clean_exit(r);
  EXPECT_LT(r.seconds, 3.0);
  ASSERT_TRUE(exists("sol.txt"));
  EXPECT_EQ(read_file("sol.txt"), "");
}

TEST_F(ProgramRun, RejectedLevelLeavesEmptyFileReplacingOldOne) {
  write_file("level.txt", REJECTED_LEVEL);
  write_file("sol.txt", "uuRRdLLd\n");  // an old solution: this program's kind of file
  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  ASSERT_TRUE(exists("sol.txt"));
  EXPECT_EQ(read_file("sol.txt"), "");
}

TEST_F(ProgramRun, SolutionReplacesOldFile) {
  write_file("level.txt", SOLVABLE_LEVEL);
  write_file("sol.txt", std::string(5000, 'u') + "\r\n");
  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  expect_solution("sol.txt", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, AnOutputThatIsNoSolutionFileIsLeftAloneWithoutForce) {
  write_file("level.txt", SOLVABLE_LEVEL);
  // Solution files of this program: replaced without a word.
  for (const char* old : {"", "\n", "uRdL\n", "uR\r\ndL", "Out of memory.\n", "Out of memory."}) {
    SCOPED_TRACE(old);
    write_file("sol.txt", old);
    const run_result r = run({"-in", "level.txt", "-out", "sol.txt"});
    expect_clean_exit(r);
    EXPECT_EQ(r.err, "");
    expect_solution("sol.txt", SOLVABLE_LEVEL);
  }
  // Anything else, above all a level swapped in for -out: one line, and the file as it was.
  for (const std::string& old : {SOLVABLE_LEVEL, std::string("uRdL x\n"), std::string("Out of memory.\nu"),
                                std::string(20000, 'u') + "#", std::string("uR\0dL", 5)}) {
    SCOPED_TRACE(old.substr(0, 20));
    write_file("sol.txt", old);
    const run_result r = run({"-in", "level.txt", "-out", "sol.txt"});
    expect_clean_exit(r);
    EXPECT_NE(r.err.find("left as it is; -force replaces it"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(read_file("sol.txt"), old);
    const run_result forced = run({"-in", "level.txt", "-out", "sol.txt", "-force"});
    expect_clean_exit(forced);
    EXPECT_EQ(forced.err, "");
    expect_solution("sol.txt", SOLVABLE_LEVEL);
  }
  // The swapped call of a second run: the level file stays a level.
  write_file("sol.txt", "uRdL\n");
  expect_clean_exit(run({"-in", "sol.txt", "-out", "level.txt"}));
  EXPECT_EQ(read_file("level.txt"), SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, TheFileStandardOutputGoesToIsWrittenInPlace) {
  write_file("level.txt", SOLVABLE_LEVEL);
  // As `{ echo header; pushsolve ... -out NAME; } > log`: the log keeps its header.
  for (const char* out : {"/dev/stdout", "log", "./log"}) {
    SCOPED_TRACE(out);
    write_file("log", "header\n");
    const std::string log = path("log");
    const run_result r = run({"-in", "level.txt", "-out", out}, 60, [&log] {
      const int fd = open(log.c_str(), O_WRONLY);
      if (fd < 0 || lseek(fd, 0, SEEK_END) < 0 || dup2(fd, 1) < 0) _exit(126);
    });
    expect_clean_exit(r);
    EXPECT_EQ(r.err, "");
    const std::string text = read_file("log");
    ASSERT_EQ(text.rfind("header\n", 0), 0u) << text;
    write_file("sol.txt", text.substr(7));
    expect_solution("sol.txt", SOLVABLE_LEVEL);
  }
  // A pipe is written in place as well, never replaced by a file of that name.
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  std::string piped;
  std::thread reader([&] {
    const int fd = open(path("fifo").c_str(), O_RDONLY);
    char buf[4096];
    for (ssize_t got; fd >= 0 && (got = read(fd, buf, sizeof buf)) > 0;) piped.append(buf, got);
    if (fd >= 0) close(fd);
  });
  const run_result r = run({"-in", "level.txt", "-out", "fifo"});
  reader.join();
  expect_clean_exit(r);
  struct stat st;
  ASSERT_EQ(lstat(path("fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  write_file("sol.txt", piped);
  expect_solution("sol.txt", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, OnlyTheFirst12000BytesAreRead) {
  // Comment lines up to byte `offset`, then the level, then more comment lines to 20,000.
  auto padded = [](size_t offset) {
    std::string text;
    while (text.size() + 10 <= offset) text += "; padding\n";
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

// Runs in the child: standard input is a pipe that holds the text and then ends.
std::function<void()> piped_input(const std::string& text) {
  return [text] {
    int p[2];
    if (pipe(p) != 0) _exit(126);
    // Every text here fits in the pipe's buffer, so the write does not wait for a reader.
    if (write(p[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(126);
    close(p[1]);
    if (dup2(p[0], 0) < 0) _exit(126);
    close(p[0]);
  };
}

TEST_F(ProgramRun, ADashReadsTheLevelFromStandardInputAndWritesTheSolutionToStandardOutput) {
  // A file named "-" is neither read nor written: the dash stands for the stream.
  write_file("level.txt", SOLVABLE_LEVEL);
  write_file("-", REJECTED_LEVEL);
  struct {
    std::vector<std::string> args;
    bool piped;              // the level comes on standard input
    const char* written;     // the solution file, or none: the solution is on standard output
  } cases[] = {
      {{"-in", "-", "-out", "sol.txt"}, true, "sol.txt"},
      {{"-in", "level.txt", "-out", "-"}, false, nullptr},
      {{"-out", "-", "-in", "-"}, true, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    for (const bool told : {false, true}) {
      std::vector<std::string> args = c.args;
      if (told) args.insert(args.end(), {"-v", "-status"});
      const run_result r = run(args, 60, c.piped ? piped_input(SOLVABLE_LEVEL) : std::function<void()>{});
      expect_clean_exit(r);
      if (told) {
        EXPECT_EQ(r.err.rfind("pushsolve: solved: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      } else {
        EXPECT_EQ(r.err, "");
      }
      std::set<std::string> expected{"/level.txt", "/-"};
      if (c.written) {
        EXPECT_EQ(r.out, "");
        expect_solution(c.written, SOLVABLE_LEVEL);
        expected.insert(std::string("/") + c.written);
      } else {
        // Standard output holds the solution line and nothing else.
        write_file("printed.txt", r.out);
        expect_solution("printed.txt", SOLVABLE_LEVEL);
        ASSERT_EQ(unlink(path("printed.txt").c_str()), 0);
      }
      EXPECT_EQ(listing(), expected);
      EXPECT_EQ(read_file("-"), REJECTED_LEVEL);
      if (c.written) {
        ASSERT_EQ(unlink(path(c.written).c_str()), 0);
      }
    }
  }
  // A rejected level prints nothing, as it would leave the file empty.
  const run_result rejected = run({"-in", "-", "-out", "-"}, 60, piped_input(REJECTED_LEVEL));
  expect_clean_exit(rejected);
  EXPECT_EQ(rejected.out, "");
  EXPECT_EQ(rejected.err, "");
}

TEST_F(ProgramRun, StandardInputIsReadLikeAFileUpTo12000Bytes) {
  auto padded = [](size_t offset) {
    std::string text(offset - 1, ';');
    text += "\n" + SOLVABLE_LEVEL;
    while (text.size() < 20000) text += "; padding\n";
    return text;
  };
  const run_result early = run({"-in", "-", "-out", "-"}, 60, piped_input(padded(11000)));
  expect_clean_exit(early);
  write_file("printed.txt", early.out);
  expect_solution("printed.txt", SOLVABLE_LEVEL);
  const run_result late = run({"-in", "-", "-out", "-"}, 60, piped_input(padded(12500)));
  expect_clean_exit(late);
  EXPECT_EQ(late.out, "");
  // A byte-order mark at the start of the stream is skipped as at the start of a file.
  const run_result marked = run({"-in", "-", "-out", "-"}, 60, piped_input("\xEF\xBB\xBF" + std::string(MICROBAN_1)));
  write_file("printed.txt", marked.out);
  expect_solution("printed.txt", SOLVABLE_LEVEL);
  // No standard input at all: said, and no solution file.
  const run_result closed = run({"-in", "-", "-out", "sol.txt", "-status"}, 60, [] { close(0); });
  EXPECT_EQ(closed.exit_code, 3);
  EXPECT_NE(closed.err.find("cannot read the level from standard input"), std::string::npos)
      << closed.err;
  EXPECT_FALSE(exists("sol.txt"));
}

TEST_F(ProgramRun, AStreamThatIsTheLevelFileIsNotWrittenOver) {
  write_file("level.txt", SOLVABLE_LEVEL);
  const std::string level = path("level.txt");
  // `pushsolve -in - -out level.txt < level.txt`
  const run_result in = run({"-in", "-", "-out", "level.txt"}, 60, [&level] {
    const int fd = open(level.c_str(), O_RDONLY);
    if (fd < 0 || dup2(fd, 0) < 0) _exit(126);
  });
  expect_clean_exit(in);
  EXPECT_NE(in.err.find("names the level file that standard input reads"), std::string::npos)
      << in.err;
  // `pushsolve -in level.txt -out - >> level.txt`
  const run_result out = run({"-in", "level.txt", "-out", "-"}, 60, [&level] {
    const int fd = open(level.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
  });
  expect_clean_exit(out);
  EXPECT_NE(out.err.find("names the level file 'level.txt'"), std::string::npos) << out.err;
  EXPECT_EQ(read_file("level.txt"), SOLVABLE_LEVEL);
  EXPECT_EQ(listing(), std::set<std::string>{"/level.txt"});
}

TEST_F(ProgramRun, TextEndsAtFirstNul) {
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
  size_t budget = 271 - dir_.size() - 1;  // characters after "<dir>/"
  std::string sub = std::string(150, 'd');
  ASSERT_EQ(mkdir(path(sub).c_str(), 0700), 0);
  rel = sub + "/" + std::string(budget - sub.size() - 1, 'f');
  ASSERT_EQ(path(rel).size(), 271u);
  write_file(rel, SOLVABLE_LEVEL);
  const std::set<std::string> before = listing();

  const std::string long_in = path(rel) + std::string(5000 - path(rel).size(), 'x');
  ASSERT_EQ(long_in.size(), 5000u);
  expect_clean_exit(run({"-in", long_in, "-out", "sol.txt"}));
  EXPECT_EQ(listing(), before);  // unopenable level file: no solution file

  // A solution file name that cannot be created: nothing is written anywhere, and above
  // all not under the first 271 characters of the name.
  const std::string sol_prefix = path(sub + "/" + std::string(budget - sub.size() - 1, 's'));
  ASSERT_EQ(sol_prefix.size(), 271u);
  const std::string long_out = sol_prefix + std::string(5000 - sol_prefix.size(), 'y');
  expect_clean_exit(run({"-in", path(rel), "-out", long_out}));
  EXPECT_EQ(listing(), before);

  std::string long_time(5000, '0');
  long_time[0] = '7';
  expect_clean_exit(run({"-in", path(rel), "-out", "sol.txt", "-time", long_time}));
  expect_solution("sol.txt", SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, HelpAndVersionGoToStandardOutput) {
  const std::string usage = "Usage: pushsolve -in LEVELFILE -out SOLUTIONFILE [-time SECONDS]\n";
  const std::string version = std::string("pushsolve ") + PUSHSOLVE_VERSION + "\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--help"}, usage},
      {{"-h"}, usage},
      {{"-help"}, usage},
      {{"-version"}, version},
      {{"-in", "level.txt", "-h"}, usage},  // no solution file named: nothing to solve
      {{"--version"}, version},
      {{"--version", "-tme", "3"}, version},
  };
  write_file("level.txt", SOLVABLE_LEVEL);
  for (auto& [args, expected] : cases) {
    SCOPED_TRACE(args[0]);
    const run_result r = run(args);
    expect_clean_exit(r);
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(listing(), std::set<std::string>{"/level.txt"});
  }
  // The usage states the options and what the solution file holds.
  const std::string help = run({"--help"}).out;
  for (const char* word : {"-in LEVELFILE", "-out SOLUTIONFILE", "-time SECONDS", "600",
                           "-optimize pushes", "-optimize moves", "-from FILE", "Out of memory.",
                           "empty", "always 0"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST_F(ProgramRun, SlipsAreSaidOnStandardErrorAndTheFilesBehaveAsBefore) {
  write_file("level.txt", SOLVABLE_LEVEL);
  struct {
    std::vector<std::string> args;
    std::vector<std::string> said;  // each a line of standard error, in order
    const char* written;            // the file written, or none
    bool solved = true;             // it holds the solution, else nothing
  } cases[] = {
      {{"-in", "level.txt", "-out", "sol.txt"}, {}, "sol.txt"},
      {{"-in", "level.txt", "-out", "sol.txt", "-time", "-5"},
       {"-time -5 is read as -5 s: a negative limit ends the search at once"}, "sol.txt", false},
      {{"-time", "5"}, {"-in LEVELFILE and -out SOLUTIONFILE are needed"}, nullptr},
      {{"--in", "level.txt", "-out", "sol.txt"},
       {"unknown option '--in' (did you mean -in?)", "-in LEVELFILE is needed"}, nullptr},
      {{"-IN", "level.txt", "-out", "sol.txt"},
       {"unknown option '-IN' (did you mean -in?)", "-in LEVELFILE is needed"}, nullptr},
      {{"-in", "level.txt", "-out", "sol.txt", "-tme", "10"},
       {"unknown option '-tme' (did you mean -time?)"}, "sol.txt"},
      {{"-in", "level.txt", "extra", "-out", "sol.txt"}, {"stray argument 'extra'"}, "sol.txt"},
      {{"-out", "-in", "level.txt"},
       {"'-in' after -out is taken as the solution file name"}, "-in"},
      {{"-in", "level.txt", "-out", "sol.txt", "--help"}, {"--help is ignored"}, "sol.txt"},
      {{"-in", "level.txt", "-out"}, {"-out at the end has no value"}, nullptr},
      {{"-in", "missing.txt", "-out", "sol.txt"},
       {"cannot open the level file 'missing.txt'"}, nullptr},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const run_result r = run(c.args);
    expect_clean_exit(r);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(r.err.substr(at, end - at));
    ASSERT_EQ(lines.size(), c.said.size()) << r.err;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].rfind("pushsolve: ", 0), 0u) << lines[i];
      EXPECT_NE(lines[i].find(c.said[i]), std::string::npos) << lines[i];
    }
    std::set<std::string> expected{"/level.txt"};
    if (c.written) {
      expected.insert(std::string("/") + c.written);
      if (c.solved) {
        expect_solution(c.written, SOLVABLE_LEVEL);
      } else {
        EXPECT_EQ(read_file(c.written), "");
      }
    }
    EXPECT_EQ(listing(), expected);
    if (c.written) {
      ASSERT_EQ(unlink(path(c.written).c_str()), 0);
    }
  }
}

// With -status a caller counts on the exit code: a mistyped option, an option name where
// a value belongs and a stray argument are usage errors, and nothing is searched. Without
// it the run goes on as the options walk reads the line, as always, with exit code 0.
TEST_F(ProgramRun, ASlipOfTheLineIsAUsageErrorWithStatus) {
  write_file("level.txt", SOLVABLE_LEVEL);
  const std::string tail = " is a usage error with -status; nothing is searched";
  struct {
    std::vector<std::string> args;  // after -in level.txt -out sol.txt
    const char* slip;
    std::string error;
    const char* written;  // without -status
  } cases[] = {
      {{"--time", "5"}, "unknown option '--time' (did you mean -time?)", "an unknown option" + tail, "sol.txt"},
      {{"-tme", "5"}, "unknown option '-tme' (did you mean -time?)", "an unknown option" + tail, "sol.txt"},
      {{"-x"},
       "unknown option '-x' (the options are -in, -out, -time, -cores, -level, -jobs, -memory, -optimize,"
       " -from, -force, -v and -status)",
       "an unknown option" + tail, "sol.txt"},
      {{"-out", "-time", "5"}, "'-time' after -out is taken as the solution file name",
       "an option name where a value belongs" + tail + " (a file named -time is reached as ./-time)", "-time"},
      {{"-time", "5", "7"}, "stray argument '7': every value follows its option", "a stray argument" + tail,
       "sol.txt"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.slip);
    std::vector<std::string> args{"-in", "level.txt", "-out", "sol.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const run_result plain = run(args);
    expect_clean_exit(plain);
    EXPECT_EQ(plain.err, std::string("pushsolve: ") + c.slip + "\n");
    EXPECT_EQ(listing(), (std::set<std::string>{"/level.txt", std::string("/") + c.written}));
    expect_solution(c.written, SOLVABLE_LEVEL);
    ASSERT_EQ(unlink(path(c.written).c_str()), 0);
    args.push_back("-status");
    const run_result r = run(args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, std::string("pushsolve: ") + c.slip + "\npushsolve: " + c.error + "\n");
    EXPECT_EQ(listing(), std::set<std::string>{"/level.txt"});
  }
}

// A call with nothing to do shows the usage, on standard error since it asked for no
// help; with -status it is a usage error.
TEST_F(ProgramRun, ABareCallShowsTheUsageOnStandardError) {
  const std::string usage = "Usage: pushsolve -in LEVELFILE -out SOLUTIONFILE [-time SECONDS]\n";
  struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {{{}, 0}, {{"-v"}, 0}, {{"-status"}, 3}, {{"-force", "-status", "-v"}, 3}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const run_result r = run(c.args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, usage.size()), usage);
    EXPECT_EQ(r.err, run({"--help"}).out);
    EXPECT_TRUE(listing().empty());
  }
}

// -cores 1 keeps every thread of the run on one core; without it the threads may use all.
// (A sanitizer's own thread, started before main, keeps the cores it had.)
TEST_F(ProgramRun, OneCoreKeepsEveryThreadOfTheRunOnOneCore) {
  write_file("long.txt", MICROBAN_IV_98);
  // The cores each thread may use, as lists, read while the search runs.
  auto cores_of_threads = [&](const char* cores) {
    const std::string script = std::string("'") + PUSHSOLVE_BINARY +
                               "' -in long.txt -out sol.txt -time 3 -cores " + cores +
                               " & sleep 1; cat /proc/$!/task/*/status | grep Cpus_allowed_list; wait";
    const run_result r = run_command("/bin/sh", {"-c", script}, 60);
    std::vector<std::string> lists;
    for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = r.out.substr(at, end - at);  // "Cpus_allowed_list:\t0-14"
      lists.push_back(line.substr(line.find('\t') + 1));
    }
    return lists;
  };
  auto single = [](const std::string& list) { return list.find_first_of(",-") == std::string::npos; };
  const std::vector<std::string> one = cores_of_threads("1");
  std::set<std::string> kept;
  for (const std::string& list : one)
    if (single(list)) kept.insert(list);
  EXPECT_GE(std::count_if(one.begin(), one.end(), single), 3) << testing::PrintToString(one);  // main and the pair
  EXPECT_EQ(kept.size(), 1u) << testing::PrintToString(one);
  if (sysconf(_SC_NPROCESSORS_ONLN) > 1) {
    const std::vector<std::string> two = cores_of_threads("2");
    EXPECT_GE(two.size(), 3u);
    EXPECT_EQ(std::count_if(two.begin(), two.end(), single), 0) << testing::PrintToString(two);
  }
}

// Rows of boxes, each with a free row above and below it so that every box can move, and
// a row of goals under each.
std::string many_boxes(int boxes) {
  std::string level = std::string(30, '#') + "\n#@" + std::string(27, ' ') + "#\n";
  for (int left = boxes; left > 0; left -= 26) {
    const int n = left < 26 ? left : 26;
    for (char c : {'$', ' ', '.', ' '})
      level += "# " + std::string(c == ' ' ? 0 : n, c) + std::string(c == ' ' ? 27 : 27 - n, ' ') + "#\n";
  }
  return level + std::string(30, '#') + "\n";
}

TEST_F(ProgramRun, EachEndingHasItsLineWithVerboseAndItsCodeWithStatus) {
  const std::string wall52(52, '#');
  struct {
    const char* name;
    std::string level;
    std::vector<std::string> more;  // further arguments
    const char* said;               // in the last line of standard error with -v
    int code;                       // with -status
    size_t lines = 1;               // of standard error; a negative limit gets its hint
  } cases[] = {
      {"solved", SOLVABLE_LEVEL, {}, "solved: ", 0},
      // Each rule a level breaks, named in words.
      {"no board", REJECTED_LEVEL, {}, "rejected: no board lines (lines of # @ + $ * . - _ and spaces)", 2},
      {"board past the bytes read", std::string(13000, ';') + "\n" + SOLVABLE_LEVEL, {},
       "rejected: no board lines within the first 12,000 bytes, the most of a level file that is read", 2},
      {"no player", "#####\n# $.#\n#####\n", {}, "rejected: no player (@ or +)\n", 2},
      {"two players", "#####\n#@$.#\n#@  #\n#####\n", {}, "rejected: 2 players (@ or +), the second at line 3, column 2\n", 2},
      {"no box", "#####\n#@ .#\n#####\n", {}, "rejected: no box\n", 2},
      {"no goal, no player", "#####\n# $ #\n#####\n", {}, "rejected: no player (@ or +), no goal\n", 2},
      {"blank line inside", "#####\n#@$.#\n\n#   #\n#####\n", {},
       "rejected: line 3 is blank, so line 3 ends the board after line 2, and the board lines after it"
       " are not read; a board of 2 rows and 5 columns, at least 3 of each\n", 2},
      {"tab in a row", "#####\n#@$.#\n#\t  #\n#####\n", {},
       "line 3, column 2 holds a tab, which is no board character, so line 3 ends the board after line 2", 2},
      {"51 columns", wall52 + "\n#@$." + std::string(47, ' ') + "#\n" + wall52 + "\n", {},
       "line 1, column 51 holds '#', past the 50 columns a board may have (the board is 52 wide)", 2},
      {"open", "#####\n#@$. \n#####\n", {}, "rejected: the walls leave the player's area open at line 2, column 5\n", 2},
      {"more boxes", "######\n#@$$.#\n######\n", {}, "rejected: 2 boxes and 1 goal\n", 2},
      {"more goals in closed walls", "#####\n#@$.#\n# . #\n#####\n", {}, "rejected: 1 box and 2 goals\n", 2},
      // More boxes than the pair takes: the feature-space search alone solves it.
      {"65 boxes", many_boxes(65), {}, "solved: ", 0},
      {"unsolvable", "#####\n#@ .#\n#$  #\n#####\n", {}, "no solution exists", 1},
      {"time", TWO_MOVE_LEVEL, {"-time", "-5"},
       "no solution found: a negative time limit (-5 s) ends the search at once", 1, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("level.txt", c.level);
    std::vector<std::string> args{"-in", "level.txt", "-out", "sol.txt"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    // Without the new options (and without a terminal): as before, nothing said but a
    // hint on the time, code 0.
    const run_result plain = run(args);
    expect_clean_exit(plain);
    EXPECT_EQ(std::count(plain.err.begin(), plain.err.end(), '\n'), static_cast<long>(c.lines) - 1);
    EXPECT_EQ(plain.out, "");
    // A second run may find a shorter solution and say it replaces the first.
    unlink(path("sol.txt").c_str());
    args.push_back("-v");
    args.push_back("-status");
    const run_result r = run(args);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(c.lines)) << r.err;
    EXPECT_EQ(r.err.rfind("pushsolve: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (c.code == 0) {
      expect_solution("sol.txt", c.level);
    } else {
      EXPECT_EQ(read_file("sol.txt"), "");
    }
  }
  // Usage errors: code 3 with -status, 0 without.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-in", "missing.txt", "-out", "sol.txt"},
        std::vector<std::string>{"-out", "sol.txt"}}) {
    std::vector<std::string> with = args;
    with.push_back("-status");
    EXPECT_EQ(run(with).exit_code, 3);
    EXPECT_EQ(run(args).exit_code, 0);
  }
}

TEST_F(ProgramRun, OutputNamingTheLevelFileLeavesItUntouched) {
  ASSERT_EQ(mkdir(path("sub").c_str(), 0700), 0);
  write_file("level.txt", SOLVABLE_LEVEL);
  ASSERT_EQ(link(path("level.txt").c_str(), path("hard.txt").c_str()), 0);
  ASSERT_EQ(symlink("level.txt", path("soft.txt").c_str()), 0);
  const std::set<std::string> before = listing();
  for (const char* out : {"level.txt", "./level.txt", "sub/../level.txt", "hard.txt", "soft.txt"}) {
    SCOPED_TRACE(out);
    for (const char* time : {"5", "-1"}) {  // solved, and given up with an empty result
      const run_result r = run({"-in", "level.txt", "-out", out, "-time", time});
      expect_clean_exit(r);
      EXPECT_NE(r.err.find("names the level file"), std::string::npos) << r.err;
      EXPECT_EQ(read_file("level.txt"), SOLVABLE_LEVEL);
      EXPECT_EQ(listing(), before);
    }
  }
  // The same file reached the other way round: the level through a link.
  const run_result r = run({"-in", "soft.txt", "-out", "level.txt"});
  EXPECT_NE(r.err.find("names the level file"), std::string::npos) << r.err;
  EXPECT_EQ(read_file("level.txt"), SOLVABLE_LEVEL);
}

TEST_F(ProgramRun, ByteOrderMarkBeforeTheLevelIsSkipped) {
  // The mark right before the first wall row, where it would hide the row.
  const std::string mark = "\xEF\xBB\xBF";
  const std::string lf = MICROBAN_1;
  std::string crlf;
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  for (const std::string& board : {lf, crlf}) {
    write_file("level.txt", mark + board);
    expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
    expect_solution("sol.txt", SOLVABLE_LEVEL);
    ASSERT_EQ(unlink(path("sol.txt").c_str()), 0);
  }
  // Only at the very start: a mark in front of a later line is a character like any other.
  write_file("level.txt", "; title\n" + mark + lf);
  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  EXPECT_EQ(read_file("sol.txt"), "");
}

// The areas are sized to what the process may have: an address-space limit or -memory
// shrinks them, and only below what the pair of searches needs is the run out of memory.
TEST_F(ProgramRun, TheWorkingAreasFitTheMemoryTheRunMayHave) {
#ifdef PUSHSOLVE_UNDER_SANITIZER
  GTEST_SKIP() << "sanitizer shadow memory does not fit under an address-space limit";
#else
  write_file("level.txt", SOLVABLE_LEVEL);
  struct {
    const char* limit;  // ulimit -v, in KB; "" for none
    std::vector<std::string> more;
    int code;           // with -status
    bool out_of_memory;
    const char* said;   // in the -v line
  } cases[] = {
      {"1000000", {}, 0, false, "solved: "},
      {"1000000", {"-cores", "4"}, 0, false, "solved: "},  // the further searches fit too
      {"400000", {}, 1, true, "out of memory: a level's searches need at least "},
      {"", {"-memory", "1000"}, 0, false, "solved: "},
      {"", {"-memory", "300"}, 1, true, ", and -memory gives 300 MB"},
  };
  for (auto& c : cases) {
    std::string command = std::string(*c.limit ? "ulimit -v " : "") + c.limit + (*c.limit ? " && " : "") +
                          "exec '" + PUSHSOLVE_BINARY + "' -in level.txt -out sol.txt -v -status";
    for (const std::string& arg : c.more) command += " " + arg;
    SCOPED_TRACE(command);
    const run_result r = run_command("/bin/sh", {"-c", command}, 60);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // One line, beside the line that holds -cores to a machine of fewer cores.
    const std::string held = "this process may use ";
    const auto lines = std::count(r.err.begin(), r.err.end(), '\n') - (r.err.find(held) != std::string::npos);
    EXPECT_EQ(lines, 1) << r.err;
    if (c.out_of_memory) {
      EXPECT_EQ(read_file("sol.txt"), "Out of memory.\n");
    } else {
      expect_solution("sol.txt", SOLVABLE_LEVEL);
    }
    ASSERT_EQ(unlink(path("sol.txt").c_str()), 0);
  }
#endif
}

}  // namespace
