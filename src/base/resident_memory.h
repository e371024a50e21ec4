#pragma once
#include <cstddef>

// Bytes of this process's memory that are resident now, as the system reports them; 0
// where it does not report them.
size_t resident_bytes();

// The same for another process of this system.
size_t resident_bytes_of(int pid);

// The same for another process and every process it started (as its main thread's
// children), and theirs.
size_t resident_bytes_of_tree(int pid);

// Bytes of address space this process has mapped now (reserved or not); 0 where the system
// does not say.
size_t address_space_bytes();

// The most bytes this process has held resident at once so far (its peak); 0 where the
// system does not say.
size_t peak_resident_bytes();

// The same for the largest of this process's children that have ended and been waited for.
size_t peak_child_resident_bytes();

// Memory the system could give without swapping (MemAvailable), in bytes; 0 where it does
// not say.
size_t available_memory_bytes();
