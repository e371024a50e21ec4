#pragma once

// Levels that tests in several folders run.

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
