#pragma once
#include <cstdint>

constexpr int32_t MAX_SOLUTION_LETTERS = 150000;

// Index d: walk letter of direction d; 4 + d: its push letter ("urdlURDL").
extern const char* const move_letters[8];

// Direction 0..3 (up, right, down, left) of a walk letter, 4 + direction for a push
// letter, -1 for anything else.
int32_t move_letter_code(char letter);

// The move string, at most MAX_SOLUTION_LETTERS letters and a NUL.
extern char solution_text[MAX_SOLUTION_LETTERS + 1];

