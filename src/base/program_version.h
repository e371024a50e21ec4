#pragma once

// The program's name and version, as --version prints it and a solutions file names the
// solver that wrote it.
#ifndef PUSHSOLVE_VERSION
#define PUSHSOLVE_VERSION "unknown"
#endif

// "pushsolve VERSION", without the line end.
inline const char* version_text() { return "pushsolve " PUSHSOLVE_VERSION; }
