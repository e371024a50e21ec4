#pragma once
#include <string>

// 17 boxes; the core search's last pull sets a box aside.
inline const char* const kSeventeenBoxes =
    " ####\n"
    " #..#######\n"
    " #$  $  $.#\n"
    " # $   $ +#\n"
    " #  *.*  ##\n"
    " #$ .*. $#\n"
    "##  *.*  #\n"
    "#. $   $ #\n"
    "#.$  $  $#\n"
    "#######..#\n"
    "      ####\n";

// Reads the level and prepares a core search on it as thread A would; false when the level
// or its analysis refuses.
bool prepare_core_problem(const std::string& text);
