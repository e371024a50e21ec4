#pragma once
#include <string>

// The run's exclusive advisory lock (flock) on its solution file, held for the whole run,
// so that two runs never write one file: the second finds it locked and is refused at once.
// A file is replaced by renaming a new one over it, which would leave the lock on the old
// file; so the new file is locked before it takes the name, and the lock is always on the
// file the name holds. A name with no file yet gets an empty one to hold the lock, removed
// again when the run writes nothing there.

// Takes the lock on the file at `path` (a regular file written by replacing it, or none
// yet); `name` is the file as given, for the refusal. Returns "" or the refusal's line. A
// file system that keeps no locks, or a file that cannot even be opened, is left unlocked:
// the write will say what is wrong with it.
std::string lock_output(const std::string& name, const std::string& path);

// Ends the lock, if one is held; the empty file the lock made is removed when nothing was
// written there. Called before the process ends by a signal, and at the run's end.
void unlock_output();

// For the writer that replaces `path`: when it is the locked file, a second descriptor of
// the new file `fd`, locked, else -1. Once the new file has the name, output_lock_moved
// makes its lock the run's and lets the old one go; when the write failed, the descriptor
// is simply closed.
int lock_successor(const std::string& path, int fd);
void output_lock_moved(int successor);
