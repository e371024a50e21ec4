#include "run/command_line.h"
// STUB
int32_t run_program(int, char**) { return 0; }
