#pragma once
#include <cstdint>

#include "board/board_model.h"

// The writer's view of the boxes after the text written so far.
extern int32_t writer_board[MAX_CELLS];
extern int32_t writer_player;

// solution_text empty, writer_board = board, writer_player = player_start.
void reset_writer();

void walk_player_to(int32_t dest, int32_t src);
void write_push_chain(int32_t record, const int32_t* parent, const int32_t* from,
                      const int32_t* to);
// Appends the fewest pushes, then fewest steps, that carry the box on f to t with the
// player able to reach z afterwards. 1 done, 0 impossible (nothing appended).
int32_t write_box_move(int32_t t, int32_t z, int32_t f);
