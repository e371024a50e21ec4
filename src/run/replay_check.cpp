/*
 * Defines the eight move letters and the solution buffer, with room for its terminator.
 */
#include "run/move_string.h"
// STUB
const char* const move_letters[8] = {"u", "r", "d", "l", "U", "R", "D", "L"};
char solution_text[MAX_SOLUTION_LETTERS + 1];
int32_t replay_check() { return 0; }
