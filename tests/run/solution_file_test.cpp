// How the solution file is written: whole or not at all, never over the level, and a word
// at the start when it cannot be written where it is named.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "support/program_run.h"
#include "support/test_levels.h"

namespace {

// Move letters, as an old solution file of this program holds.
const std::string OLD_SOLUTION = "uuRRdLLdrrUU\n";

TEST_F(ProgramRun, FailedWriteLeavesTheOldFileAndNoPartOfTheNew) {
  write_file("level.txt", MICROBAN_1);
  write_file("sol.txt", OLD_SOLUTION);
  const std::set<std::string> before = listing();
  // Any byte written to a file fails: a full disk as the program meets it.
  const run_result r = run({"-in", "level.txt", "-out", "sol.txt"}, 60, [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
  });
  expect_clean_exit(r);
  EXPECT_EQ(read_file("sol.txt"), OLD_SOLUTION);
  EXPECT_EQ(listing(), before);  // no temporary file left behind
  EXPECT_NE(r.err.find("the solution file 'sol.txt' was not written: File too large"),
            std::string::npos)
      << r.err;

  const run_result full = run({"-in", "level.txt", "-out", "/dev/full"});
  expect_clean_exit(full);
  EXPECT_NE(full.err.find("was not written: No space left on device"), std::string::npos)
      << full.err;
  EXPECT_EQ(full.out, "");
}

TEST_F(ProgramRun, UnwritablePlaceIsSaidAtTheStartAndNothingIsWritten) {
  write_file("level.txt", MICROBAN_1);
  write_file("long.txt", MICROBAN_IV_98);
  ASSERT_EQ(mkdir(path("adir").c_str(), 0700), 0);
  const std::set<std::string> before = listing();
  struct {
    const char* out;
    const char* said;
  } cases[] = {
      {"nodir/sol.txt", "(folder 'nodir' does not exist)"},
      {"level.txt/sol.txt", "('level.txt' is not a folder)"},
      {"adir", "(it is a folder)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.out);
    const run_result r = run({"-in", "level.txt", "-out", c.out});
    expect_clean_exit(r);
    EXPECT_NE(
        r.err.find(std::string("the solution file '") + c.out + "' cannot be written " + c.said),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("was not written"), std::string::npos) << r.err;
    EXPECT_EQ(listing(), before);
  }
  // Said before the search, not after it: the run is stopped long before its time is up.
  const run_result r = run({"-in", "long.txt", "-out", "nodir/sol.txt", "-time", "300"}, 2);
  EXPECT_FALSE(r.exited);
  EXPECT_NE(r.err.find("(folder 'nodir' does not exist)"), std::string::npos) << r.err;
}

TEST_F(ProgramRun, ReplacedFileKeepsItsPermissionsAndLinksStayLinks) {
  write_file("level.txt", MICROBAN_1);
  write_file("sol.txt", OLD_SOLUTION);
  ASSERT_EQ(chmod(path("sol.txt").c_str(), 0640), 0);
  ASSERT_EQ(symlink("target.txt", path("link.txt").c_str()), 0);
  write_file("target.txt", OLD_SOLUTION);

  expect_clean_exit(run({"-in", "level.txt", "-out", "sol.txt"}));
  expect_solution("sol.txt", MICROBAN_1);
  struct stat st;
  ASSERT_EQ(stat(path("sol.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  expect_clean_exit(run({"-in", "level.txt", "-out", "link.txt"}));
  ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  expect_solution("target.txt", MICROBAN_1);
  EXPECT_EQ(listing(),
            (std::set<std::string>{"/level.txt", "/sol.txt", "/link.txt", "/target.txt"}));
}

}  // namespace
