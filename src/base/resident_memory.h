#pragma once
#include <cstddef>

// Bytes of this process's memory that are resident now, as the system reports them; 0
// where it does not report them.
size_t resident_bytes();

// The same for another process of this system.
size_t resident_bytes_of(int pid);

// Memory the system could give without swapping (MemAvailable), in bytes; 0 where it does
// not say.
size_t available_memory_bytes();
