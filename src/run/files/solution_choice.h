#pragma once
#include <string>

#include "optimiser/metric.h"

// Which of two solutions of one level a run keeps, when the solution file already holds
// one that replays and the run finds another: the better by the run's measure (fewest
// pushes, then fewest moves, or the other way round with -optimize moves), as Sokoban
// programs keep their best; the earlier on a tie, so that a file does not change for
// nothing. A run never trades a solution for a worse one, with -force or without.

// True when `found` is strictly better than `earlier` by `goal`.
bool replaces_earlier(const std::string& earlier, const std::string& found, optimiser::metric goal);

// "pushes, then moves" or "moves, then pushes".
std::string measure_text(optimiser::metric goal);

// "41 moves, 13 pushes".
std::string moves_and_pushes(const std::string& moves);

// How the choice went, for the end of a level's line: "the earlier solution in 'sols.sok'
// (41 moves, 13 pushes) is kept: this run's (45 moves, 13 pushes) is no better by pushes,
// then moves", or, when the run found none, "the earlier solution in 'sols.sok' is kept".
// `where` names the earlier one ("in 'sols.sok'" or "").
std::string kept_earlier_note(const std::string& where, const std::string& earlier, const std::string* found,
                              optimiser::metric goal);
// "it replaces the earlier solution (45 moves, 13 pushes), better by pushes, then moves".
std::string replaced_earlier_note(const std::string& earlier, optimiser::metric goal);
