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

// Address space of the given size, untouched and so reading as zero; null on failure.
unsigned char* reserve_area(size_t bytes);
// Points forward_arena (reverse_arena) at the area; each thread lays out its own tables in
// its area.
void point_forward_arena(unsigned char* area);
void point_reverse_arena(unsigned char* area);

// Reserves both areas (forward first); on failure releases what was obtained, leaves
// arenas_ready = 0 and returns 0.
int32_t reserve_working_areas();
void release_working_areas();

// Hands the pages of [start, start + bytes) back, so they read as zero again.
void clear_area(unsigned char* start, size_t bytes);
