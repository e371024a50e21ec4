/*
 * Maps between move letters and the codes 0 to 7; the table and the switch must keep the same
 * order.
 */
#include "base/move_string.h"

const char* const move_letters[8] = {"u", "r", "d", "l", "U", "R", "D", "L"};
char solution_text[MAX_SOLUTION_LETTERS + 1];

int32_t move_letter_code(char letter) {
  switch (letter) {
    case 'u': return 0;
    case 'r': return 1;
    case 'd': return 2;
    case 'l': return 3;
    case 'U': return 4;
    case 'R': return 5;
    case 'D': return 6;
    case 'L': return 7;
    default: return -1;
  }
}
