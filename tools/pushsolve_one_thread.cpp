// Developer tool: the whole solver with one search thread only, so that the collection
// runner can measure each thread alone (--solver build/tools/pushsolve_thread_a).
#include "run/runs/command_line.h"
#include "run/portfolio/solve_driver.h"

int main(int argc, char** argv) { return run_program_with(argc, argv, ONE_THREAD); }
