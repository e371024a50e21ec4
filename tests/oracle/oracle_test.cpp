// Differential test: generated small levels through thread B alone, thread A alone and the
// whole solver, each judged against the exhaustive reference search.
//
// PUSHSOLVE_ORACLE_LEVELS=N checks N accepted levels instead of the default few hundred;
// PUSHSOLVE_ORACLE_SEED=S starts at seed S (one seed, one level: S with N=1 repeats a
// failure); PUSHSOLVE_ORACLE_SECONDS=T gives each run T seconds. Thread A alone must solve
// every solvable level too; PUSHSOLVE_ORACLE_THREAD_A=0 holds it to soundness only, for a
// time when a change leaves it knowingly short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/goal_zones.h"
#include "base/move_string.h"
#include "base/run_state.h"
#include "base/status_codes.h"
#include "base/working_areas.h"
#include "board/board_model.h"
#include "oracle/level_generator.h"
#include "oracle/reference_search.h"
#include "run/portfolio/solve_driver.h"
#include "support/test_support.h"
#include "thread_b/reverse_copies.h"

using namespace thread_b;

namespace {

// Nearly every level here ends in milliseconds; the limit bounds the few slow ones and a
// search that hangs.
#ifdef PUSHSOLVE_SANITIZED
constexpr int64_t DEFAULT_LEVELS = 60;
constexpr int32_t RUN_SECONDS = 10;
#else
constexpr int64_t DEFAULT_LEVELS = 400;
constexpr int32_t RUN_SECONDS = 2;
#endif
// Failures printed in full; the rest are only counted.
constexpr int32_t PRINTED_FAULTS = 40;

struct run_result {
  int32_t status = -1;
  std::string moves;
};

run_result run_solver(const std::string& level, int32_t threads) {
  run_result result;
  if (load_level(level) != STATUS_OK) return result;
  time_limit = static_cast<int32_t>(env_number("PUSHSOLVE_ORACLE_SECONDS", RUN_SECONDS));
  result.status = solve_with(threads);
  if (result.status == STATUS_SOLVED || result.status == STATUS_REPLAY_FAILED)
    result.moves = solution_text;
  return result;
}

int32_t push_count(const std::string& moves) {
  int32_t pushes = 0;
  for (char m : moves) pushes += m >= 'A' && m <= 'Z';
  return pushes;
}

struct thread_choice {
  int32_t threads;
  const char* name;
};

const thread_choice THREAD_CHOICES[] = {
    {THREAD_B, "thread B alone"},
    {THREAD_A, "thread A alone"},
    {THREADS_BOTH, "both threads"},
};

// The board's left margin as the level reader cuts it: the first column of any board line
// that holds more than floor.
int32_t left_margin(const std::string& level) {
  size_t margin = std::string::npos;
  for (const std::string& line : board_lines(level))
    margin = std::min(margin, line.find_first_not_of(" -_"));
  return static_cast<int32_t>(margin == std::string::npos ? 0 : margin);
}

// Thread B searches backwards only from the goal configuration with the player in one of
// the goal zones (goal_zone_cells, as the driver found them for this level): it can solve a
// level only when some solution ends with the player in one of them.
bool ends_in_a_goal_zone(const std::string& level) {
  const int32_t margin = left_margin(level);
  const reference_answer all = reference_search(level, reference_detail::goal_regions);
  for (const auto& region : all.goal_regions) {
    for (int32_t z = 0; z < goal_zone_count; ++z) {
      const std::pair<int32_t, int32_t> cell = {goal_zone_cells[z] / board_width,
                                                goal_zone_cells[z] % board_width + margin};
      if (std::find(region.begin(), region.end(), cell) != region.end()) return true;
    }
  }
  return false;
}

// What a run on a level the reference solves must do.
struct expectation {
  bool must_solve = true;
  // Thread B's "unsolvable" only covers the solutions it can reach by its design.
  bool unsolvable_excused = false;
};

// What is wrong with one run on one level; empty when nothing is.
std::string judge(const std::string& level, const reference_answer& ref,
                  const run_result& run, const expectation& expect) {
  std::ostringstream why;
  if (run.status == STATUS_REPLAY_FAILED) {
    why << "its solution failed the driver's replay check: " << run.moves;
  } else if (run.status == STATUS_SOLVED) {
    if (!independent_replay(level, run.moves)) {
      why << "its solution does not replay: " << run.moves;
    } else if (!ref.solvable) {
      why << "solved a level the reference proves unsolvable: " << run.moves;
    } else if (push_count(run.moves) < ref.pushes) {
      why << "solved it in " << push_count(run.moves) << " pushes, fewer than the reference's "
          << ref.pushes << ": " << run.moves;
    }
  } else if (ref.solvable && run.status == STATUS_UNSOLVABLE && !expect.unsolvable_excused) {
    why << "reported unsolvable; the reference solves it in " << ref.pushes << " pushes";
  } else if (ref.solvable && expect.must_solve) {
    why << "ended with status " << run.status << "; the reference solves it in " << ref.pushes
        << " pushes";
  }
  return why.str();
}

// Solvable levels that the threads leave unsolved by their design.
enum class by_design {
  nothing,
  // Thread B searches backwards only from the goal zones.
  outside_goal_zones,
};

// What a run of these threads must do on a level the reference solves.
expectation expected_of(int32_t threads, by_design exclusion, bool thread_a_complete) {
  expectation expect;
  expect.must_solve = threads != THREAD_A || thread_a_complete;
  if (exclusion == by_design::outside_goal_zones && threads != THREAD_A) {
    // The whole solver then rests on thread A.
    expect.must_solve = threads == THREADS_BOTH && thread_a_complete;
    expect.unsolvable_excused = true;
  }
  return expect;
}

struct tally {
  int64_t seeds = 0;
  int64_t checked = 0;
  int64_t solvable = 0;
  int64_t reader_unsolvable = 0;
  int64_t goal_room = 0;  // levels on which thread B ran its goal-room search
  int64_t already_solved = 0;  // solved by the empty solution, whichever threads run
  int64_t outside_goal_zones = 0;
  int64_t faults = 0;
  int64_t printed = 0;
  // Levels on which some run ran out of time: not wrong, but worth a look on levels this
  // small.
  std::vector<std::string> gave_up;
  // Run statuses per thread set, on solvable and on unsolvable levels.
  std::map<std::string, std::map<int32_t, int64_t>> statuses;

  // Where each fault was found, once per level and thread set.
  std::vector<std::string> fault_sources;

  void fault(const std::string& source, const std::string& what) {
    ++faults;
    fault_sources.push_back(source);
    if (printed++ < PRINTED_FAULTS) ADD_FAILURE() << what;
  }

  void print(std::ostream& out) const {
    out << "oracle: " << checked << " levels checked (" << seeds << " seeds), " << solvable
        << " solvable (" << already_solved << " already solved; unsolved by design: "
        << outside_goal_zones << " ending only outside thread B's goal zones), "
        << reader_unsolvable << " refused as unsolvable by the reader, " << faults
        << " faults; thread B ran the goal-room search on " << goal_room << "\n";
    if (!fault_sources.empty()) {
      out << "  faults:";
      for (auto& source : fault_sources) out << " " << source << ";";
      out << "\n";
    }
    if (!gave_up.empty()) {
      out << "  out of time:";
      for (auto& source : gave_up) out << " " << source << ";";
      out << "\n";
    }
    for (auto& [name, counts] : statuses) {
      out << "  " << name << ":";
      for (auto [status, n] : counts) out << " status " << status << " x" << n;
      out << "\n";
    }
  }
};

std::string describe(const std::string& source, const std::string& level) {
  return source + "\n" + level;
}

// Every check on one level. `source` names it in a failure (its seed or fixture name).
void check_level(const std::string& source, const std::string& level, bool thread_a_complete,
                 tally& t) {
  const int32_t read = load_level(level);
  if (read != STATUS_OK && read != STATUS_UNSOLVABLE) return;
  const reference_answer ref = reference_search(level);
  if (!ref.read) {
    t.fault(source, describe(source, level) + "the reference cannot read this level");
    return;
  }
  if (read == STATUS_UNSOLVABLE) {
    ++t.reader_unsolvable;
    if (ref.solvable) {
      t.fault(source + " (level reader)",
              describe(source, level) + "the level reader refused it as unsolvable; the "
              "reference solves it in " + std::to_string(ref.pushes) + " pushes");
    }
    return;
  }
  ++t.checked;
  if (ref.solvable) ++t.solvable;
  if (ref.solvable && ref.pushes == 0) ++t.already_solved;
  // Whether some solution ends in a goal zone is asked only once a run of thread B leaves
  // the level unsolved: it searches the whole state space.
  int32_t in_goal_zone = -1;
  for (const thread_choice& choice : THREAD_CHOICES) {
    const run_result run = run_solver(level, choice.threads);
    ++t.statuses[std::string(choice.name) + (ref.solvable ? ", solvable" : ", unsolvable")]
                [run.status];
    if (run.status == STATUS_GAVE_UP) t.gave_up.push_back(source + " (" + choice.name + ")");
    if (choice.threads == THREAD_B && room_mode == 1) ++t.goal_room;
    by_design exclusion = by_design::nothing;
    if (ref.solvable && ref.pushes != 0 && run.status != STATUS_SOLVED &&
        choice.threads != THREAD_A) {
      // The run left the driver's goal zones for this level.
      if (in_goal_zone < 0) {
        in_goal_zone = ends_in_a_goal_zone(level) ? 1 : 0;
        if (in_goal_zone == 0) ++t.outside_goal_zones;
      }
      if (in_goal_zone == 0) exclusion = by_design::outside_goal_zones;
    }
    const std::string why =
        judge(level, ref, run, expected_of(choice.threads, exclusion, thread_a_complete));
    if (!why.empty()) {
      t.fault(source + " (" + choice.name + ")",
              describe(source, level) + choice.name + ": " + why);
    }
  }
}

class Oracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (arenas_ready != 1) {
      ASSERT_EQ(reserve_working_areas(), 1);
    }
  }
};

TEST_F(Oracle, GeneratedLevelsAgreeWithTheExhaustiveSearch) {
  const int64_t levels = env_number("PUSHSOLVE_ORACLE_LEVELS", DEFAULT_LEVELS);
  const uint64_t first_seed = static_cast<uint64_t>(env_number("PUSHSOLVE_ORACLE_SEED", 1));
  const bool thread_a_complete = env_number("PUSHSOLVE_ORACLE_THREAD_A", 1) != 0;
  tally t;
  // Most seeds give an accepted level; the bound only keeps a broken generator from looping.
  for (uint64_t seed = first_seed; t.checked < levels && t.seeds < 100 * levels; ++seed) {
    ++t.seeds;
    check_level("seed " + std::to_string(seed), generate_level(seed).text, thread_a_complete, t);
  }
  t.print(std::cout);
  EXPECT_EQ(t.checked, levels);
  EXPECT_EQ(t.faults, 0);
}

// Levels on which the oracle found faults, each with what went wrong before its fix.
TEST_F(Oracle, LevelsThatOnceFailed) {
  struct fixture {
    const char* found;
    const char* fault;
    const char* level;
  };
  const fixture fixtures[] = {
      {"seed 153",
       "The box on (4,2) can only be pushed up into a dead end, so the analysis made it a "
       "wall; the step list took it for the first box moved, and the moves did not replay.",
       "#####\n"
       "##*##\n"
       "## ##\n"
       "## ##\n"
       "##* #\n"
       "##  #\n"
       "##  #\n"
       "##$ #\n"
       "#@*.#\n"
       "#####\n"},
      {"seed 3817",
       "No box can reach the goal, so the analysis found the start dead and stopped part way; "
       "thread B searched its partial outputs (masks of the level before) and wrote moves "
       "that did not replay, or crashed in a fresh process.",
       "#####\n"
       "#   #\n"
       "# $@#\n"
       "##  #\n"
       "# ###\n"
       "#.# #\n"
       "#   #\n"
       "#  ##\n"
       "#####\n"},
      {"seed 5160",
       "The box below the player had to stay on its goal, and walled him in; the reader "
       "still accepted the level and dropped the box on the bottom row as floor out of "
       "reach. The analysis then found every box on a goal, thread A reported an empty "
       "solution, and the driver's replay, which no longer saw that box, passed it.",
       "     ###\n"
       "     #*#\n"
       "     #@#\n"
       "  ####*#\n"
       "  #.$  #\n"
       "  ######\n"},
  };
  tally t;
  for (const fixture& f : fixtures)
    check_level(std::string(f.found) + ": " + f.fault, f.level, true, t);
  EXPECT_EQ(t.checked + t.reader_unsolvable, static_cast<int64_t>(std::size(fixtures)));
  EXPECT_EQ(t.faults, 0);
}

}  // namespace
