#pragma once
#include <string>
#include <vector>

// Levels that tests in several folders run.

// Board rows as a level's text, a line each.
inline std::string rows_text(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

// One box in the mouth of a one-cell pocket, as board rows: it can only be pushed in, where
// it freezes off the goal. The corral tests of every search family draw it.
inline const std::vector<std::string> POCKET_ROWS = {
    "#######",
    "#.   ##",
    "#  ####",
    "#  $ ##",
    "#  ####",
    "#@   ##",
    "#######",
};

// A pocket row fenced by a row of `n` boxes that nobody can push, as board rows.
inline std::vector<std::string> fence_rows(int n) {
  const std::string ends(static_cast<size_t>(n) + 5, '#');
  std::string pocket = "#", fence = "#";
  pocket.append(static_cast<size_t>(n), ' ');
  pocket += "#@ #";
  fence.append(static_cast<size_t>(n), '$');
  fence += "####";
  return {ends, pocket, fence, ends};
}

// Two boxes, one already on its goal; solved in a moment.
inline constexpr const char* MICROBAN_1 =
    "####\n"
    "# .#\n"
    "#  ###\n"
    "#*@  #\n"
    "#  $ #\n"
    "#  ###\n"
    "####\n";

// Microban IV 98: 26 boxes, far more work for thread B than any test waits for.
inline constexpr const char* MICROBAN_IV_98 =
    "  ## # ## # ##\n"
    " ##############\n"
    "##            ##\n"
    "##**.**$$$*.**##\n"
    " #  $. ..$.$  #\n"
    " #  $.$.. .$  #\n"
    "##**.*$$$**.**##\n"
    "##@           ##\n"
    " ##############\n"
    "  ## # ## # ##\n";

// Sven 42: 90 boxes, nearly all on goals, yet the whole program, on two cores, finds no
// solution in 30 s: for a run that must still be searching when a test stops it.
inline constexpr const char* SVEN_42 =
    "###################\n"
    "#                 #\n"
    "# .$* * * * * * * #\n"
    "#  * * * * * * *  #\n"
    "# * * * * * * * * #\n"
    "#  * * * * * * *  #\n"
    "# * * * * * * * * #\n"
    "#  * * * *@* * *  #\n"
    "# * * * * * * * * #\n"
    "#  * * * * * * *  #\n"
    "# * * * * * * * * #\n"
    "#  * * * * * * *  #\n"
    "# * * * * * * * * #\n"
    "#  * * * * * * *  #\n"
    "#                 #\n"
    "###################\n";

// Microban 2: three boxes, not solved by the start's own box moves.
inline constexpr const char* MICROBAN_2 =
    "######\n"
    "#    #\n"
    "# #@ #\n"
    "# $* #\n"
    "# .* #\n"
    "#    #\n"
    "######\n";

// Two boxes in an open room, two goals in its bottom corners.
inline constexpr const char* TWO_BOXES =
    "#########\n"
    "#@      #\n"
    "#  $  $ #\n"
    "#       #\n"
    "#.     .#\n"
    "#########\n";
