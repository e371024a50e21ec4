#pragma once
#include <cstdint>

#include "board/board_model.h"

constexpr int32_t ROOM_CHAIN_SLOTS = 100;
constexpr int32_t TARGET_REACHED = 59;

struct chain_entry {
  int16_t cells[26];
  int16_t zone;
  int8_t present;
};

extern int32_t stuck_start[MAX_CELLS];
extern int32_t drop_cells[MAX_CELLS];
extern double room_dist[MAX_CELLS];
extern double room_scale;
extern chain_entry room_chain[ROOM_CHAIN_SLOTS];
extern int32_t chain_len;

// Goals in one room: pull boxes out to drop cells, then push guided by that path.
int32_t goal_room_search();
