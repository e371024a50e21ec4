#include "thread_b/general_search.h"
// STUB: to be replaced.
int32_t general_search() { return 9; }
