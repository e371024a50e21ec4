#pragma once
#include <cstdint>
#include <random>
#include <string>

// Copies text into level_text and runs the level reader; returns its status.
int load_level(const std::string& text);

#include <vector>

// The first block of board lines of an XSB text (lines holding a wall and only board
// characters, a CR before the line end dropped), read apart from the solver's reader.
std::vector<std::string> board_lines(const std::string& level);

// A replay written apart from the solver's own: parses the XSB text itself and plays the
// moves. True when every box ends on a goal.
bool independent_replay(const std::string& level, const std::string& moves);

// Lays the rows out as the grid without the level reader's checks: sets board_rows,
// board_width, cell_count, the direction tables, level_cells, board (CELL_WALL, CELL_BOX,
// CELL_FLOOR), goal_map and player_start / replay_start (when a player is drawn). Cells
// outside the drawn rows are walls.
void setup_grid(const std::vector<std::string>& rows);

// Cell index of (row, column) on the current grid.
int cell_at(int row, int column);

// Points reverse_arena at a private anonymous mapping of the reverse arena's size, made once
// per test program (its pages stay untouched until written). Thread B's tables can then be
// reset and used as in a run.
void use_test_reverse_arena();

// The same for forward_arena: a private anonymous mapping of the forward arena's size, made
// once per test program, so thread A's tables can be reset and used as in a run. Every
// table counts as written: earlier tests may have written.
void use_test_forward_arena();

// The number an environment variable gives (a test's size set from outside), or fallback
// when it is unset or empty.
int64_t env_number(const char* name, int64_t fallback);

// Rooms closed by an outer wall ring, each inner cell a wall with `walls` percent chance,
// else a box with `boxes` percent, else floor.
std::vector<std::string> random_rooms(std::mt19937& rng, int rows, int columns, int walls, int boxes);
