#include "run/files/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/messages.h"

namespace {

// One lock a process: one run, one solution file.
struct held_lock {
  int fd = -1;
  std::string path;
  bool made = false;     // the empty file was made for the lock
  bool written = false;  // the run has put a file of its own in its place
};
held_lock held;

bool same_file(int fd, const std::string& path) {
  struct stat a;
  struct stat b;
  return fstat(fd, &a) == 0 && stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Any descriptor holds a flock; a file of mode 200 opens for writing alone.
int open_existing(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  return fd;
}

}  // namespace

std::string lock_output(const std::string& name, const std::string& path) {
  unlock_output();
  if (path.empty()) return "";
  // Another run may replace or remove the file between the open and the lock: the lock
  // counts only on the file the name still holds, else the name is opened again.
  for (int attempt = 0; attempt < 100; ++attempt) {
    bool made = false;
    int fd = open_existing(path);
    if (fd < 0 && errno == ENOENT) {
      fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      made = fd >= 0;
    }
    if (fd < 0) return "";
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      if (error == EWOULDBLOCK)
        return "another run is writing " + quoted(name) +
               " (it holds the file's lock); this run would undo its work, so nothing is searched;"
               " wait for that run to end, or give another -out";
      // No locks on this file system: the run goes on as it would have.
      if (made) unlink(path.c_str());
      return "";
    }
    if (!same_file(fd, path)) {
      close(fd);
      continue;
    }
    held = {fd, path, made, false};
    return "";
  }
  return "";
}

void unlock_output() {
  if (held.fd < 0) return;
  struct stat st;
  if (held.made && !held.written && fstat(held.fd, &st) == 0 && st.st_size == 0 && same_file(held.fd, held.path))
    unlink(held.path.c_str());
  // Processes forked for the searches share the descriptor: the lock is let go for all.
  flock(held.fd, LOCK_UN);
  close(held.fd);
  held = held_lock{};
}

int lock_successor(const std::string& path, int fd) {
  if (held.fd < 0 || path != held.path) return -1;
  const int successor = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (successor < 0) return -1;
  if (flock(successor, LOCK_EX | LOCK_NB) != 0) {
    close(successor);
    return -1;
  }
  return successor;
}

void output_lock_moved(int successor) {
  held.written = true;
  if (successor < 0) return;
  flock(held.fd, LOCK_UN);
  close(held.fd);
  held.fd = successor;
}
