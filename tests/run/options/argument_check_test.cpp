// What the program tells a person about a command line, worked out without running it.
#include "run/options/argument_check.h"
#include "run/options/option_walk.h"
#include "run/options/run_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Judges command lines inside the test process, without starting the program. The helper lays the
// arguments out as main receives them, the program name first and a null pointer last that argc
// leaves out, then gives the walk over the options to check_arguments. The tests look at the three
// parts of its answer: what is asked for, the slips to report, and the error that -status makes of
// the first serious slip. The pointers in argv lead into the helper's own copy of the strings, so
// they hold only until it returns. The value of -cores is tested apart, through the functions that
// read it.
argument_check check(std::vector<std::string> args) {
  std::vector<char*> argv{const_cast<char*>("pushsolve")};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size()) - 1;
  return check_arguments(argc, argv.data(), walk_options(argc, argv.data()));
}

// Ends the message when no option is near enough to suggest: -tim, one letter short, is answered
// with -time, but -tiem, with two letters swapped, gets this list. It has to name the options in
// the program's own order and wording.
const char* const OPTIONS =
    "(the options are -in, -out, -time, -cores, -level, -jobs, -memory, -optimize, -from, -force, -v and -status)";

// A slip does not stop the run by itself: each of these command lines still asks for a solve. An
// option takes the next argument as its value even if that looks like an option, so in "-in -out
// b" the file name is -out and what is reported is the value, not a missing file.
TEST(ArgumentCheck, OneLinePerSlip) {
  struct {
    std::vector<std::string> args;
    // In the order they are to be reported; an empty list means nothing is said.
    std::vector<std::string> slips;
  } cases[] = {
      {{"-in", "a", "-out", "b", "-time", "5"}, {}},
      {{"-in", "a", "-out", "b", "-time", "-5"}, {}},  // a negative limit is no option
      {{"-in", "-", "-out", "b"}, {}},                 // nor is a lone dash
      {{"-tim", "5", "-in", "a", "-out", "b"}, {"unknown option '-tim' (did you mean -time?)"}},
      {{"-outt", "b", "-in", "a", "-out", "b"}, {"unknown option '-outt' (did you mean -out?)"}},
      {{"--Out", "b", "-in", "a", "-out", "b"}, {"unknown option '--Out' (did you mean -out?)"}},
      {{"--versio", "-in", "a", "-out", "b"},
       {"unknown option '--versio' (did you mean --version?)"}},
      {{"-optimise", "moves", "-in", "a", "-out", "b"}, {"unknown option '-optimise' (did you mean -optimize?)"}},
      {{"--from", "s", "-in", "a", "-out", "b"}, {"unknown option '--from' (did you mean -from?)"}},
      {{"-in", "a", "-out", "b", "-optimize", "-from", "s"},
       {"'-from' after -optimize is taken as what to optimise"}},
      {{"-tiem", "5", "-in", "a", "-out", "b"}, {std::string("unknown option '-tiem' ") + OPTIONS}},
      {{"-x", "-in", "a", "-out", "b"}, {std::string("unknown option '-x' ") + OPTIONS}},
      {{"--", "-in", "a", "-out", "b"}, {std::string("unknown option '--' ") + OPTIONS}},
      {{"-5", "-in", "a", "-out", "b"}, {"stray argument '-5': every value follows its option"}},
      {{"-time", "-x", "-in", "a", "-out", "b"}, {"'-x' after -time is taken as the time limit"}},
      {{"-in", "-out", "b"}, {"'-out' after -in is taken as the level file name"}},
      {{"-in", "a", "-out", "--help"}, {"'--help' after -out is taken as the solution file name"}},
      {{"-in", "", "-out", "b"}, {"the value after -in is empty"}},
      // Another option's empty value is said by the line that reads it, with what is used.
      {{"-in", "a", "-out", "b", "-cores", ""}, {}},
      {{"-out", "b", "-in"}, {"-in at the end has no value after it"}},
      {{"-in", "a", "-out", "b", "-h"}, {"-h is ignored when -in and -out name both files"}},
      {{"a"},
       {"stray argument 'a': every value follows its option",
        "-in LEVELFILE and -out SOLUTIONFILE are needed (pushsolve --help shows the usage)"}},
  };
  for (auto& c : cases) {
    const argument_check result = check(c.args);
    EXPECT_EQ(result.request, argument_request::solve) << testing::PrintToString(c.args);
    EXPECT_EQ(result.slips, c.slips) << testing::PrintToString(c.args);
  }
}

// Both files named means a solve, whatever else is asked. Short of that, help or version wins,
// even beside an unknown option or a lone -out. Switches such as -v and -force alone leave nothing
// to do and give the usage, while -time 5 is enough to count as an attempt to solve.
TEST(ArgumentCheck, HelpAndVersionOnlyWhenNothingIsToBeSolved) {
  struct {
    std::vector<std::string> args;
    argument_request request;
  } cases[] = {
      {{"-h"}, argument_request::help},
      {{"-help"}, argument_request::help},
      {{"-version"}, argument_request::version},
      {{"-status", "-version"}, argument_request::version},
      // Nothing to do: the usage, on standard error.
      {{}, argument_request::usage},
      {{"-status"}, argument_request::usage},
      {{"-v", "-force", "-status"}, argument_request::usage},
      {{"-status", "-time", "5"}, argument_request::solve},
      {{"--help", "-tme", "3"}, argument_request::help},  // the slips give way to the usage
      {{"-out", "b", "--help"}, argument_request::help},
      {{"--version"}, argument_request::version},
      {{"-in", "a", "-out", "b", "--version"}, argument_request::solve},
  };
  for (auto& c : cases) {
    const argument_check result = check(c.args);
    EXPECT_EQ(result.request, c.request) << testing::PrintToString(c.args);
    // Only the other requests drop their slips; a solve may well have some, as "-status -time 5"
    // names no files.
    if (c.request != argument_request::solve) {
      EXPECT_TRUE(result.slips.empty());
    }
  }
}

// With -status the first slip that would make another run than the one meant stops the
// call; the slips that leave the run as meant do not.
TEST(ArgumentCheck, TheSlipThatIsAUsageErrorWithStatus) {
  const std::string tail = " is a usage error with -status; nothing is searched";
  struct {
    std::vector<std::string> args;
    // Empty when the run may go ahead. The first slip on the line decides: "extra" stands before
    // -x, so the stray argument is the error and the unknown option is not mentioned.
    std::string error;
  } cases[] = {
      {{"-in", "a", "-out", "b", "-time", "5"}, ""},
      {{"-in", "a", "-out", "b", "-time", "-5"}, ""},  // a negative limit
      {{"-in", "-", "-out", "-"}, ""},                 // the streams
      {{"-in", "a", "-out", "b", "-cores", ""}, ""},   // an empty value reads as the default
      {{"-in", "a", "-out", "b", "-h"}, ""},
      {{"-in", "a", "-out", "-time", "5"},
       "an option name where a value belongs" + tail + " (a file named -time is reached as ./-time)"},
      {{"-in", "-out", "b"}, "an option name where a value belongs" + tail + " (a file named -out is reached as ./-out)"},
      {{"-in", "a", "-out", "b", "-time", "-v"}, "an option name where a value belongs" + tail},
      {{"-in", "a", "-out", "b", "-level", "3", "7"}, "a stray argument" + tail},
      {{"-in", "a", "-out", "b", "--time", "5"}, "an unknown option" + tail},
      // The first slip names the error.
      {{"-in", "a", "extra", "-out", "b", "-x"}, "a stray argument" + tail},
  };
  for (auto& c : cases) {
    // A copy, because the arguments are needed again below without -status.
    std::vector<std::string> args = c.args;
    // Put at the end, where it cannot come between an option and its value. A case ending in an
    // option that still wants a value would swallow it.
    args.push_back("-status");
    const argument_check result = check(args);
    EXPECT_EQ(result.error_with_status, c.error) << testing::PrintToString(c.args);
    // The error is worked out whether or not -status is given, so it is up to the caller to act on
    // it only under -status.
    EXPECT_EQ(check(c.args).error_with_status, c.error) << "the same without -status";
  }
}

// Text that is not wholly a number from 1 gives 2 cores, so "4x" is not read as 4. A number too
// large is held to 256 instead of falling back to 2. Both leave a hint.
TEST(RunOptions, CoresValue) {
  struct value_case {
    const char* text;
    int32_t cores;
    bool hint;
  } cases[] = {{"1", 1, false}, {"8", 8, false}, {"0", 2, true},   {"abc", 2, true},
               {"4x", 2, true}, {"-3", 2, true}, {"", 2, true},    {"99999999999", 256, true}};
  for (const value_case& c : cases) {
    // Fresh for each case, or a hint left by an earlier one would count for a value that gave
    // none.
    std::string hint;
    EXPECT_EQ(parse_cores(c.text, hint), c.cores) << c.text;
    EXPECT_EQ(!hint.empty(), c.hint) << c.text << ": " << hint;
  }
  // An empty value says what is used instead, as every other value that cannot be used.
  std::vector<std::string> args{"pushsolve", "-in", "a", "-out", "b", "-cores", ""};
  // Points into args, which must not grow or go away while argv is in use. The null pointer at the
  // end is not in args, so args.size() is the right count to pass.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const run_options options = read_run_options(static_cast<int>(args.size()), argv.data());
  EXPECT_EQ(options.cores, 2);
  EXPECT_EQ(options.hints, std::vector<std::string>{"-cores '' is no whole number from 1; 2 are used"});
}

}  // namespace
