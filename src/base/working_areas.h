#pragma once
#include <cstddef>
#include <cstdint>

// The two working areas, one per search thread, reserved once at start. Their pages are
// zero until first written; clearing hands the pages back instead of writing zeros. Each
// area is reserved at most at its full size, the size at which every table of its thread
// has its full number of nodes; a smaller area holds fewer nodes in its growing tables.
constexpr size_t FORWARD_ARENA_BYTES = 1885859840ull;
constexpr size_t REVERSE_ARENA_BYTES = 1695559680ull;

extern unsigned char* forward_arena;
extern unsigned char* reverse_arena;
// The sizes reserved: what the tables laid out in each area may reach.
extern size_t forward_arena_bytes;
extern size_t reverse_arena_bytes;
extern int32_t arenas_ready;

// Address space of the given size, untouched and so reading as zero; null on failure.
unsigned char* reserve_area(size_t bytes);
// Points forward_arena (reverse_arena) at the area of that size; each thread lays out its
// own tables in its area.
void point_forward_arena(unsigned char* area, size_t bytes = FORWARD_ARENA_BYTES);
void point_reverse_arena(unsigned char* area, size_t bytes = REVERSE_ARENA_BYTES);

// Reserves both areas (forward first) at the sizes given, at most their full sizes; on
// failure releases what was obtained, leaves arenas_ready = 0 and returns 0.
int32_t reserve_working_areas(size_t forward_bytes = FORWARD_ARENA_BYTES,
                              size_t reverse_bytes = REVERSE_ARENA_BYTES);
void release_working_areas();

// Hands the pages of [start, start + bytes) back, so they read as zero again.
void clear_area(unsigned char* start, size_t bytes);
