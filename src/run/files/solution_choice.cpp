/*
 * Compares two solutions of one level by their move strings alone and words the outcome for a
 * person. A string's length is its number of moves and its capital letters are its pushes;
 * optimiser::cost_of turns the two numbers into a cost for the run's measure, and the lower cost
 * wins. The notes use the same counts as the comparison, so the figures shown are those the choice
 * rests on.
 */
#include "run/files/solution_choice.h"

#include <algorithm>
#include <cctype>

#include "base/messages.h"

namespace {

// "rrUU" gives 2. The cast keeps a negative char, which isupper does not accept, out of the call.
int64_t pushes_of(const std::string& moves) {
  return std::count_if(moves.begin(), moves.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string measure_text(optimiser::metric goal) {
  return goal == optimiser::metric::pushes ? "pushes, then moves" : "moves, then pushes";
}

bool replaces_earlier(const std::string& earlier, const std::string& found, optimiser::metric goal) {
  const int64_t moves_found = static_cast<int64_t>(found.size());
  const int64_t moves_earlier = static_cast<int64_t>(earlier.size());
  return optimiser::cost_of(goal, pushes_of(found), moves_found) <
         optimiser::cost_of(goal, pushes_of(earlier), moves_earlier);
}

std::string moves_and_pushes(const std::string& moves) {
  return counted(static_cast<int64_t>(moves.size()), "move", "moves") + ", " +
         counted(pushes_of(moves), "push", "pushes");
}

std::string kept_earlier_note(const std::string& where, const std::string& earlier, const std::string* found,
                              optimiser::metric goal) {
  std::string note = "the earlier solution" + (where.empty() ? "" : " " + where);
  // A null pointer must leave here, as the longer note reads the moves through it.
  if (!found) return note + " is kept";
  return note + " (" + moves_and_pushes(earlier) + ") is kept: this run's (" + moves_and_pushes(*found) +
         ") is no better by " + measure_text(goal);
}

std::string replaced_earlier_note(const std::string& earlier, optimiser::metric goal) {
  return "it replaces the earlier solution (" + moves_and_pushes(earlier) + "), better by " + measure_text(goal);
}
