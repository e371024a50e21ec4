#include "thread_b/tunnel_tables.h"
// STUB: to be replaced.
