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

// A -out that cannot be written is a usage error before anything is searched, for one
// level and for a collection alike: a long search whose result would be lost never starts.
TEST_F(ProgramRun, AnUnwritableOutputIsAUsageErrorBeforeAnySearch) {
  write_file("long.txt", MICROBAN_IV_98);
  write_file("levels.txt", "; long\n" + std::string(MICROBAN_IV_98) + "\n; one\n" + MICROBAN_1);
  write_file("readonly.sok", "");
  ASSERT_EQ(chmod(path("readonly.sok").c_str(), 0444), 0);
  ASSERT_EQ(mkdir(path("adir").c_str(), 0700), 0);
  const std::set<std::string> before = listing();
  struct {
    const char* out;
    const char* said;
    bool as_root;  // root writes a read-only file all the same
  } cases[] = {
      {"nodir/sol.txt", "(folder 'nodir' does not exist)", true},
      {"long.txt/sol.txt", "('long.txt' is not a folder)", true},
      {"adir", "(it is a folder)", true},
      {"readonly.sok", "(Permission denied)", false},
  };
  for (auto& c : cases) {
    if (geteuid() == 0 && !c.as_root) continue;
    for (const std::vector<std::string>& level : {std::vector<std::string>{"-in", "long.txt"},
                                                  {"-in", "levels.txt", "-level", "all"},
                                                  {"-in", "levels.txt", "-level", "1-2"}}) {
      SCOPED_TRACE(std::string(c.out) + " " + level.back());
      std::vector<std::string> args = level;
      args.insert(args.end(), {"-out", c.out, "-time", "300"});
      for (const bool status : {false, true}) {
        if (status) args.push_back("-status");
        const run_result r = run(args, 20);
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, status ? 3 : 0);
        EXPECT_LT(r.seconds, 5.0);
        EXPECT_EQ(r.err, std::string("pushsolve: the solution file '") + c.out + "' cannot be written " +
                             c.said + "; nothing is searched\n");
        EXPECT_EQ(listing(), before);
      }
    }
  }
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
