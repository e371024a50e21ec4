#include "run/files/held_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/messages.h"
#include "base/stream_names.h"
#include "run/files/collection_levels.h"
#include "run/files/solution_file.h"
#include "run/files/solutions_file.h"

held_output read_held_output(const std::string& name) {
  held_output held;
  // What is written in place keeps what it holds; nothing of it is at stake.
  if (is_stream(name) || !replaced_whole(name.c_str())) return held;
  const std::string path = written_path(name.c_str());
  // Only a file that is there may hold something; a name that cannot be reached at all
  // is the write's to tell of.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return held;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    held.what = held_output::kind::unreadable;
    held.why = std::strerror(errno);
    return held;
  }
  // A solutions file is kept whole, as a collection is read; a file of letters alone is
  // read to its end, however long, to tell it from anything else.
  const size_t mark_head = std::strlen(SOLUTIONS_FILE_MARK) + 2;
  auto marked = [&] { return starts_with_solutions_mark(held.text.substr(0, mark_head)); };
  bool letters_only = true;
  bool cut = false;
  char buf[65536];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      held.what = held_output::kind::unreadable;
      held.why = std::strerror(errno);
      held.text.clear();
      close(fd);
      return held;
    }
    if (got == 0) break;
    for (ssize_t i = 0; i < got && letters_only; ++i)
      letters_only = buf[i] != '\0' && std::strchr("urdlURDL\r\n", buf[i]) != nullptr;
    const size_t room = COLLECTION_TEXT_BYTES - held.text.size();
    cut = cut || static_cast<size_t>(got) > room;
    held.text.append(buf, std::min(static_cast<size_t>(got), room));
    // Neither a line of moves nor a solutions file: the rest does not matter.
    if (!letters_only && (cut || (held.text.size() >= mark_head && !marked()))) break;
  }
  close(fd);
  static const std::string OUT_OF_MEMORY = "Out of memory.";
  if (letters_only || held.text == OUT_OF_MEMORY || held.text == OUT_OF_MEMORY + "\n" ||
      held.text == OUT_OF_MEMORY + "\r\n") {
    held.what = held_output::kind::solution_line;
    if (letters_only && cut) held.text.clear();  // no solution is that long
    return held;
  }
  // A solutions file holds boards as a collection does; only its first line tells the one
  // from the other.
  if (marked()) {
    if (cut) {
      held.what = held_output::kind::unreadable;
      held.why = "it is longer than the " + std::to_string(COLLECTION_TEXT_BYTES >> 20) + " MiB a run reads";
      held.text.clear();
      return held;
    }
    held.what = held_output::kind::solutions_file;
    return held;
  }
  held.what = held_output::kind::other;
  held.text.clear();
  return held;
}

std::string held_output_refusal(const std::string& name, const held_output& held) {
  if (held.what == held_output::kind::other)
    return "the solution file " + quoted(name) +
           " holds something other than a solution, so it is left as it is; -force replaces it";
  // A file that may not be written either gets the writing's refusal, which -force does not lift.
  if (held.what == held_output::kind::unreadable && access(written_path(name.c_str()).c_str(), W_OK) == 0)
    return "the solution file " + quoted(name) + " cannot be read (" + held.why +
           "), so what it holds is not known to be a solution; it is left as it is; -force replaces it";
  return "";
}

std::string held_output_refusal(const std::string& name) { return held_output_refusal(name, read_held_output(name)); }

bool holds_solutions_file(const char* name) { return read_held_output(name).what == held_output::kind::solutions_file; }
