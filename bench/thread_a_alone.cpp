// pushsolve with thread A alone, in configuration K: the whole program otherwise, so that
// the collection runner can measure a configuration by itself.
//   thread_a_alone [-config K] -in LEVEL -out SOLUTION [-time S] ...
#include <cstdlib>
#include <cstring>
#include <vector>

#include "run/command_line.h"
#include "run/solve_driver.h"
#include "thread_a/forward_config.h"

int main(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "-config") == 0 && i + 1 < argc) {
      thread_a::select_forward_config(std::atoi(argv[++i]));
      continue;
    }
    rest.push_back(argv[i]);
  }
  return run_program_with(static_cast<int>(rest.size()), rest.data(), THREAD_A);
}
