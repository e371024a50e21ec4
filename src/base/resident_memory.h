#pragma once
#include <cstddef>

// Bytes of this process's memory that are resident now, as the system reports them; 0
// where it does not report them.
size_t resident_bytes();
