#include "thread_b/corral_test.h"
// STUB: to be replaced.
