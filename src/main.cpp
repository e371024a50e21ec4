/*
 * Hands the command line to run_program and returns its result.
 */
#include "run/runs/command_line.h"

int main(int argc, char** argv) { return run_program(argc, argv); }
