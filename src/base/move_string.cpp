/*
 * Storage for one solution text, an empty string until written.
 */
#include "base/move_string.h"

const char* const move_letters[8] = {"u", "r", "d", "l", "U", "R", "D", "L"};
char solution_text[MAX_SOLUTION_LETTERS + 1];
