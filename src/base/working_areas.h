#pragma once
#include <cstddef>
#include <cstdint>

// The two working areas, one per search thread, reserved once at start. Their pages are
// zero until first written; clearing hands the pages back instead of writing zeros.
constexpr size_t FORWARD_ARENA_BYTES = 1872171672ull;
constexpr size_t REVERSE_ARENA_BYTES = 1701381712ull;

extern unsigned char* forward_arena;
extern unsigned char* reverse_arena;
extern int32_t arenas_ready;

// Fixed places inside forward_arena.
constexpr size_t FORWARD_POOL_0_OFFSET = 0;
constexpr size_t CORE_NODE_TABLE_OFFSET = 7025288ull;
constexpr size_t FORWARD_POOL_2_OFFSET = 8068512ull;
constexpr size_t FORWARD_POOL_3_OFFSET = 277850752ull;
constexpr size_t FORWARD_POOL_4_OFFSET = 279194808ull;
constexpr size_t FORWARD_POOL_5_OFFSET = 1767557384ull;
constexpr size_t FORWARD_POOL_6_OFFSET = 1871403640ull;
extern unsigned char* forward_pool_0a;
extern unsigned char* forward_pool_0b;
extern unsigned char* core_node_table;
extern unsigned char* forward_pool_2;
extern unsigned char* forward_pool_3;
extern unsigned char* forward_pool_4;
extern unsigned char* forward_pool_5;
extern unsigned char* forward_pool_6;

// Fixed places inside reverse_arena.
constexpr size_t REVERSE_POOL_0_OFFSET = 0;
constexpr size_t REVERSE_POOL_1_OFFSET = 3999640ull;
extern unsigned char* reverse_pool_0;
extern unsigned char* reverse_pool_1;

// Address space of the given size, untouched and so reading as zero; null on failure.
unsigned char* reserve_area(size_t bytes);
// Points forward_arena (reverse_arena) and the pools inside it at the area.
void point_forward_pools(unsigned char* area);
void point_reverse_pools(unsigned char* area);

// Reserves both areas (forward first) and sets the pool pointers; on failure releases what
// was obtained, leaves arenas_ready = 0 and returns 0.
int32_t reserve_working_areas();
void release_working_areas();

// True while forward_arena is known to be all zero.
extern bool forward_arena_clean;

// Hands the pages of [start, start + bytes) back, so they read as zero again.
void clear_area(unsigned char* start, size_t bytes);

// All of forward_arena handed back, unless it is known to be zero still.
void clear_forward_arena();
