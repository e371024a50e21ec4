/*
 * Finds what to tell a person about a command line, leaving the walked options as they are.
 * check_arguments returns at once for a call of nothing but switches; otherwise it steps through
 * argv, gathers messages in slips and keeps the first usage error for -status. For an unknown
 * option it asks meant_option for a suggestion. Only after that loop do the file names in options
 * decide between a run, help or version, and a message about a file not named.
 */
#include "run/options/argument_check.h"

#include <cctype>
#include <cstring>

#include "run/options/option_walk.h"

namespace {

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool asks_help(const char* arg) { return same(arg, "-h") || same(arg, "-help") || same(arg, "--help"); }

bool asks_version(const char* arg) { return same(arg, "-version") || same(arg, "--version"); }

// A dash and then a letter or a second dash: what a person types as an option. "-5" stays
// a negative time and "-" a file name.
bool looks_like_option(const char* arg) {
  // For "-" alone arg[1] is the terminator, so the test is false without reading past the end. The
  // cast is needed because isalpha is undefined for negative char values.
  return arg[0] == '-' && (std::isalpha(static_cast<unsigned char>(arg[1])) || arg[1] == '-');
}

// True when one inserted, deleted or replaced character turns a into b.
bool one_edit_apart(const std::string& a, const std::string& b) {
  // With the longer word known, an insertion and a deletion become one case: a character too many
  // in the longer word.
  const std::string& longer = a.size() >= b.size() ? a : b;
  const std::string& shorter = a.size() >= b.size() ? b : a;
  // The sizes are unsigned, so this subtraction relies on longer really being the longer one.
  if (longer.size() - shorter.size() > 1) return false;
  size_t i = 0;
  while (i < shorter.size() && shorter[i] == longer[i]) ++i;
  // The shorter word is used up, so at most one character is left over at the end of the longer.
  // Equal words get here too and count as a match.
  if (i == shorter.size()) return true;
  // For a replacement both words skip the differing character; otherwise only the longer one does.
  // With "jobs" and "jbs" the words differ at 1, and "bs" from 2 on in the longer equals "bs" from
  // 1 on in the shorter. Two swapped letters, as in "tiem" for "time", are two edits and do not
  // match.
  const size_t rest = longer.size() == shorter.size() ? i + 1 : i;
  return longer.compare(i + 1, std::string::npos, shorter, rest) == 0;
}

// The option a mistyped one most likely meant: the same name in another case or with
// another number of dashes, a prefix of one name, or one edit away from it.
const char* meant_option(const char* arg) {
  // The first column is compared with the typed word, so it must be lower case and without leading
  // dashes; the second is the spelling to suggest. The last search returns its first hit, so the
  // order of rows decides when several names are one edit away.
  static const char* const names[][2] = {{"in", "-in"},
                                         {"out", "-out"},
                                         {"time", "-time"},
                                         {"cores", "-cores"},
                                         {"level", "-level"},
                                         {"jobs", "-jobs"},
                                         {"memory", "-memory"},
                                         {"optimize", "-optimize"},
                                         {"from", "-from"},
                                         {"force", "-force"},
                                         {"status", "-status"},
                                         {"verbose", "-v"},
                                         {"help", "--help"},
                                         {"version", "--version"}};
  std::string word;
  // Drops only the leading dashes: "--Time" becomes "time", while a dash inside a word stays and
  // counts as a character.
  for (const char* p = arg; *p; ++p)
    if (*p != '-' || !word.empty())
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  // An argument of dashes alone, such as "--", leaves no word. An empty word would otherwise count
  // as a prefix of every name.
  if (word.empty()) return nullptr;
  // An exact name has to win before prefixes and edits are tried; this is where "-IN" finds "-in".
  for (auto& name : names)
    if (word == name[0]) return name[1];
  const char* prefix_of = nullptr;
  int prefixes = 0;
  for (auto& name : names) {
    // Compares only as many characters as were typed, so the word must be the beginning of the
    // name.
    if (std::strncmp(name[0], word.c_str(), word.size()) == 0) {
      prefix_of = name[1];
      ++prefixes;
    }
  }
  // A prefix counts only when a single name has it: "-l" gives "-level", but "-f" fits both "from"
  // and "force" and goes on to the edit search, which finds nothing for it.
  if (prefixes == 1) return prefix_of;
  // "-tme" gets here, being no prefix of a name, and is one missing letter away from "time".
  for (auto& name : names)
    if (one_edit_apart(word, name[0])) return name[1];
  return nullptr;
}

std::string quoted(const char* text) { return std::string("'") + text + "'"; }

// What the value after an option is taken as, for the messages.
const char* value_name(const char* option) {
  if (same(option, "-in")) return "the level file name";
  if (same(option, "-out")) return "the solution file name";
  if (same(option, "-cores")) return "the number of searches";
  if (same(option, "-level")) return "the levels";
  if (same(option, "-jobs")) return "the number of levels at once";
  if (same(option, "-memory")) return "the megabytes of memory";
  if (same(option, "-optimize")) return "what to optimise";
  if (same(option, "-from")) return "the starting solutions' file name";
  // The caller passes only options that takes_value accepts, which leaves -time here. A new option
  // with a value needs its own line above, or its messages will speak of the time limit.
  return "the time limit";
}

}  // namespace

argument_check check_arguments(int argc, char** argv, const program_options& options) {
  argument_check check;
  // Keeps the first error only, so the line names the leftmost one; slips still gets a message for
  // each.
  auto error_with_status = [&](const std::string& what, const std::string& aside = "") {
    if (check.error_with_status.empty())
      check.error_with_status = what + " is a usage error with -status; nothing is searched" + aside;
  };
  // Stays true when there are no arguments at all, so a bare call also gets the usage. "-help" is
  // not a switch and makes it false.
  bool only_switches = true;
  for (int i = 1; i < argc; ++i) only_switches = only_switches && is_switch(argv[i]);
  if (only_switches) {
    check.request = argument_request::usage;
    return check;
  }
  bool help = false;
  bool version = false;
  const char* asked = nullptr;              // the help or version argument as given
  bool value_reported[2] = {false, false};  // -in, -out: a slip already names the option

  int i = 1;
  // The index moves by two when an option and its value are dealt with together, and by one
  // otherwise. Every branch must advance it, or the loop would not end.
  while (i < argc) {
    const char* arg = argv[i];
    if (takes_value(arg)) {
      // Index into value_reported: 0 for -in, 1 for -out, and -1 for options that name neither
      // file.
      const int file = same(arg, "-in") ? 0 : (same(arg, "-out") ? 1 : -1);
      // Must be tested before argv[i + 1] is used as a value. It agrees with walk_options, which
      // does not take a value for an option in last place.
      if (i + 1 >= argc) {
        check.slips.push_back(std::string(arg) + " at the end has no value after it");
        if (file >= 0) value_reported[file] = true;
        ++i;
        continue;
      }
      const char* value = argv[i + 1];
      // Each other option's empty value gets the line that says what is used instead.
      if (value[0] == '\0' && file >= 0) {
        check.slips.push_back(std::string("the value after ") + arg + " is empty");
        value_reported[file] = true;
      } else if (looks_like_option(value)) {
        // Reported but not refused, because the walk does take the word as the value. "-time -5"
        // does not get here, since a dash and a digit do not look like an option.
        check.slips.push_back(quoted(value) + " after " + arg + " is taken as " + value_name(arg));
        const bool names_file = file >= 0 || same(arg, "-from");
        error_with_status("an option name where a value belongs",
                          names_file ? std::string(" (a file named ") + value + " is reached as ./" + value + ")" : "");
        // The walk takes an option word there as an option in its turn as well.
        if (takes_value(value)) {
          // Moves by one so that the value is examined as an option next. In "-in -out sol.txt"
          // the walk takes "-out" as the level file and also "sol.txt" as the solution file;
          // moving by two would report "sol.txt" as a stray argument.
          ++i;
          continue;
        }
      }
      i += 2;
    } else if (asks_help(arg) || asks_version(arg)) {
      if (asks_help(arg)) {
        help = true;
      } else {
        version = true;
      }
      // The first such argument is kept, word for word, for the message that it is ignored.
      if (!asked) asked = arg;
      ++i;
    } else if (is_switch(arg)) {
      ++i;
    } else if (looks_like_option(arg)) {
      // The guess goes into the message only; the option it names is not applied. With no guess
      // the message lists the options instead, so a new option belongs in that list too.
      const char* meant = meant_option(arg);
      check.slips.push_back("unknown option " + quoted(arg) +
                            (meant ? std::string(" (did you mean ") + meant + "?)"
                                   : std::string(" (the options are -in, -out, -time, -cores, -level,"
                                                 " -jobs, -memory, -optimize, -from, -force, -v and -status)")));
      error_with_status("an unknown option");
      // A mistyped option usually has its value after it; one message is enough for both.
      i += i + 1 < argc && !looks_like_option(argv[i + 1]) ? 2 : 1;
    } else {
      // Reached by a word that no option before it has claimed, such as the second name in "-in a
      // b".
      check.slips.push_back("stray argument " + quoted(arg) + ": every value follows its option");
      error_with_status("a stray argument");
      ++i;
    }
  }

  // Taken from the walk, not from the loop above, so that messages agree with the files the run
  // would use. An empty name counts as not named.
  const bool level_named = options.level_file[0] != '\0';
  const bool solution_named = options.solution_file[0] != '\0';
  if (level_named && solution_named) {
    if (asked)
      check.slips.push_back(std::string(asked) + " is ignored when -in and -out name both files");
    // The request stays solve, and the slips and any -status error gathered so far go back with
    // it.
    return check;
  }
  // Help wins when both were asked for, in whichever order they came.
  if (help || version) {
    check.request = help ? argument_request::help : argument_request::version;
    // Someone who asked for help or the version gets just that, without messages about missing
    // files or other slips.
    check.slips.clear();
    return check;
  }
  // A file option already reported for having no value, or an empty one, is not also reported as
  // needed. For a lone "-in" the slips are that it has no value after it and that -out
  // SOLUTIONFILE is needed.
  const bool level_missing = !level_named && !value_reported[0];
  const bool solution_missing = !solution_named && !value_reported[1];
  if (level_missing || solution_missing) {
    // One sentence covers both files when both are missing, hence the change between "are" and
    // "is".
    std::string need = level_missing && solution_missing ? "-in LEVELFILE and -out SOLUTIONFILE are"
                       : level_missing                   ? "-in LEVELFILE is"
                                                         : "-out SOLUTIONFILE is";
    check.slips.push_back(need + " needed (pushsolve --help shows the usage)");
  }
  return check;
}

// Adjacent literals join into one constant string, so the caller must not free it. Facts stated
// here are also kept in code and must change together with it, such as the 600 seconds in
// parse_time_limit and the option names in takes_value and is_switch.
const char* usage_text() {
  return "Usage: pushsolve -in LEVELFILE -out SOLUTIONFILE [-time SECONDS]\n"
         "                 [-cores N] [-level N | LIST | all] [-jobs J] [-memory MB]\n"
         "                 [-optimize pushes | moves] [-from FILE] [-force] [-v] [-status]\n"
         "\n"
         "Solves the first Sokoban level of LEVELFILE (XSB text) and writes the solution\n"
         "to SOLUTIONFILE as one line of moves: u r d l walk, U R D L push a box.\n"
         "\n"
         "  -in LEVELFILE      the level file; only its first 12,000 bytes are read;\n"
         "                     - reads the level from standard input\n"
         "  -out SOLUTIONFILE  the solution file, replaced whole at the end of the run;\n"
         "                     - writes the solution to standard output\n"
         "  -time SECONDS      time limit in whole seconds; 600 when absent, 0 or without\n"
         "                     digits; any other value is read up to its first non-digit\n"
         "                     (1.5 as 1), with a line on standard error saying so\n"
         "  -cores N           searches at once, one core each; 2 when absent. Each core\n"
         "                     more tries one more way of searching beside the others, so\n"
         "                     that hard and large levels are solved sooner or at all,\n"
         "                     for up to 1.9 GB of memory more. Held to the cores this\n"
         "                     process may use, with a line saying so, and to a level's\n"
         "                     memory (at least 0.4 GB a search); 1 keeps the whole run\n"
         "                     on one core\n"
         "  -level N           solve the N-th level of a collection file (counted from 1,\n"
         "                     as the collection runner bench/collection_runner.py of\n"
         "                     the source tree numbers them); the whole file is read,\n"
         "                     each level as a level file alone\n"
         "  -level LIST        solve some levels of a collection, a list of numbers and\n"
         "                     ranges as 3-7 or 1-20,25, or -level all for every level,\n"
         "                     each with the whole time limit, into one solutions file:\n"
         "                     each level's title, board and \"Solution (MOVES/PUSHES)\"\n"
         "                     with its moves, or a \"Not solved: WHY\" note (the SOK\n"
         "                     layout), rewritten after every level; a run over a\n"
         "                     solutions file of the same levels keeps the solutions\n"
         "                     that replay and searches the rest\n"
         "  -jobs J            with -level all or a list, J levels at once, each in a\n"
         "                     process of its own with the -cores searches; 1 when absent;\n"
         "                     held to the cores, and to the memory free: each level takes\n"
         "                     -memory, or what its searches may fill (1.9 GB a search)\n"
         "  -memory MB         the megabytes (10^6 bytes) the run of a level may hold, all\n"
         "                     its searches together; held to what the system gives (the\n"
         "                     memory free, a cgroup's limit, ulimit -v); when absent,\n"
         "                     what the system gives\n"
         "  -optimize pushes   once a level is solved, its time left goes to a better\n"
         "  -optimize moves    solution: fewest pushes, then fewest moves, or fewest moves,\n"
         "                     then fewest pushes; the run ends early when nothing better\n"
         "                     is found. A solution that SOLUTIONFILE already holds and\n"
         "                     that replays is the start instead of a search (with\n"
         "                     -level all, each level's in the solutions file)\n"
         "  -from FILE         with -optimize, start from the solution in FILE: one line\n"
         "                     of moves for one level, or a solutions file whose levels\n"
         "                     are matched to the run's by their boards\n"
         "  -force             replace SOLUTIONFILE even when it holds something other than\n"
         "                     a solution (move letters and line ends, \"Out of memory.\",\n"
         "                     or a solutions file that -level all wrote); with -optimize,\n"
         "                     search again rather than start from SOLUTIONFILE\n"
         "  -v                 end with one line on standard error saying how the run\n"
         "                     ended, and with -level all one per level and a summary\n"
         "                     (always so when standard error is a terminal); with\n"
         "                     -optimize, the solution's numbers and what it came from\n"
         "  -status            exit code 0 solved, 1 no solution found or none exists,\n"
         "                     2 level rejected, 3 usage error (missing option, unknown\n"
         "                     option, an option name where a value belongs, stray\n"
         "                     argument, level file not opened, -level past the last\n"
         "                     level, solution file refused or not written); with\n"
         "                     -level all 0 when every level was solved, else 1; 130\n"
         "                     after Ctrl-C, 143 after SIGTERM\n"
         "  -h, -help, --help  show this text\n"
         "  -version, --version\n"
         "                     show the version\n"
         "\n"
         "The solution file is empty when the level is rejected or no solution is found\n"
         "in time, and holds \"Out of memory.\" when the memory a level may have holds\n"
         "less than its searches need (about 0.4 GB). It is not written when -in or -out is\n"
         "missing, when the level file cannot be opened, when -out names the level\n"
         "file, or when it holds something else and -force is not given. A device, a pipe\n"
         "or the file standard output goes to is written in place, after what it holds.\n"
         "A file named - is reached as ./-.\n"
         "At a terminal a live line on standard error shows the seconds, the searches\n"
         "running and the memory in use. Ctrl-C (or SIGTERM) stops the run, says so and\n"
         "writes nothing, so the old solution file stays as it was.\n"
         "Without -status the exit code is always 0 (a run stopped by a signal ends by that\n"
         "signal); problems are reported on standard error.\n";
}
