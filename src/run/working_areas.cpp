/*
 * Holds the program-wide pointers to the two working arenas and the pools, which as globals start
 * out null, together with the calls that reserve, release and clear them.
 */
#include "run/working_areas.h"
// STUB
unsigned char* forward_arena;
unsigned char* reverse_arena;
int32_t arenas_ready;
unsigned char* forward_pool_0a;
unsigned char* forward_pool_0b;
unsigned char* core_node_table;
unsigned char* forward_pool_2;
unsigned char* forward_pool_3;
unsigned char* forward_pool_4;
unsigned char* forward_pool_5;
unsigned char* forward_pool_6;
unsigned char* reverse_pool_0;
unsigned char* reverse_pool_1;
int32_t reserve_working_areas() { return 0; }
void release_working_areas() {}
void clear_area(unsigned char*, size_t) {}
