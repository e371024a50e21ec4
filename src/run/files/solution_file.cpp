#include "run/files/solution_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/messages.h"
#include "base/stream_names.h"
#include "run/files/output_lock.h"

namespace {

std::string error_text(int error) { return std::strerror(error); }

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string write_all(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t done = write(fd, text, left);
    if (done < 0) {
      if (errno == EINTR) continue;
      return error_text(errno);
    }
    text += done;
    left -= static_cast<size_t>(done);
  }
  return "";
}

std::string write_directly(const std::string& path, const char* text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return error_text(errno);
  std::string error = write_all(fd, text);
  if (close(fd) != 0 && error.empty()) error = error_text(errno);
  return error;
}

// The standard stream (1 or 2) that writes into the same file as the name, or -1.
int stream_of(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  for (int fd : {1, 2}) {
    struct stat sf;
    if (fstat(fd, &sf) == 0 && sf.st_dev == st.st_dev && sf.st_ino == st.st_ino) return fd;
  }
  return -1;
}

}  // namespace

std::string write_to_stream(int fd, const char* text) { return write_all(fd, text); }

std::string written_path(const char* name) {
  struct stat st;
  if (lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(name, nullptr)) {
      std::string path = real;
      std::free(real);
      return path;
    }
  }
  return name;
}

std::string lock_path_of(const std::string& name) {
  if (is_stream(name) || !replaced_whole(name.c_str())) return "";
  return written_path(name.c_str());
}

bool names_same_file(const char* a, const char* b) {
  if (std::strcmp(a, b) == 0) return true;
  struct stat sa;
  struct stat sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string solution_file_problem(const char* name) {
  const std::string path = written_path(name);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (access(path.c_str(), W_OK) != 0) return error_text(errno);
    if (!S_ISREG(st.st_mode)) return "";
  }
  const std::string folder = folder_of(path);
  if (stat(folder.c_str(), &st) != 0)
    return "folder " + quoted(folder) +
           (errno == ENOENT ? " does not exist" : ": " + error_text(errno));
  if (!S_ISDIR(st.st_mode)) return quoted(folder) + " is not a folder";
  if (access(folder.c_str(), W_OK | X_OK) != 0)
    return "folder " + quoted(folder) + " cannot be written: " + error_text(errno);
  return "";
}

bool replaced_whole(const char* name) {
  const std::string path = written_path(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return true;
  return S_ISREG(st.st_mode) && stream_of(path) < 0;
}

std::string write_file_whole(const char* name, const char* text) {
  const std::string path = written_path(name);
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return "it is a folder";
  // Renaming over the file a stream goes to would drop what the stream wrote before, and
  // reopening it would write from its start; the stream's descriptor writes after it.
  if (const int stream = exists ? stream_of(path) : -1; stream >= 0) {
    return write_all(stream, text);
  }
  if (exists && !S_ISREG(st.st_mode)) return write_directly(path, text);
  // Replacing by rename needs no write access to the file itself; a file that may not be
  // written stays as it is.
  if (exists && access(path.c_str(), W_OK) != 0) return error_text(errno);

  const std::string folder = folder_of(path);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // A short name of its own, so a long solution file name cannot make it too long.
    temp =
        folder + "/.pushsolve-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return error_text(errno);
  }
  if (fd < 0) return "no free temporary name in " + quoted(folder);
  if (exists) {
    // The replacement keeps the old file's owner where allowed and its permissions; the
    // write needs neither, so a refusal is no error.
    [[maybe_unused]] const int owner_kept = fchown(fd, st.st_uid, st.st_gid);
    [[maybe_unused]] const int mode_kept = fchmod(fd, st.st_mode & 07777);
  }
  std::string error = write_all(fd, text);
  if (error.empty() && fsync(fd) != 0) error = error_text(errno);
  // The run's lock goes with the name: the new file is locked before it takes it.
  const int successor = error.empty() ? lock_successor(path, fd) : -1;
  if (close(fd) != 0 && error.empty()) error = error_text(errno);
  if (error.empty() && rename(temp.c_str(), path.c_str()) != 0) error = error_text(errno);
  if (!error.empty()) unlink(temp.c_str());
  if (error.empty()) {
    output_lock_moved(successor);
  } else if (successor >= 0) {
    close(successor);
  }
  return error;
}

bool write_output(const std::string& name, const std::string& text, bool solutions) {
  const std::string error = is_stream(name) ? write_to_stream(1, text.c_str())
                                            : write_file_whole(name.c_str(), text.c_str());
  if (error.empty()) return true;
  if (is_stream(name)) {
    say(std::string(solutions ? "the solutions were" : "the solution was") +
        " not written to standard output: " + error);
  } else {
    say(std::string(solutions ? "the solutions file " : "the solution file ") + quoted(name) +
        " was not written: " + error);
  }
  return false;
}
