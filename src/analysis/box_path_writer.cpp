#include "analysis/box_path_writer.h"
// STUB
int32_t writer_board[MAX_CELLS];
int32_t writer_player;
void reset_writer() {}
void walk_player_to(int32_t, int32_t) {}
void write_push_chain(int32_t, const int32_t*, const int32_t*, const int32_t*) {}
int32_t write_box_move(int32_t, int32_t, int32_t) { return 0; }
