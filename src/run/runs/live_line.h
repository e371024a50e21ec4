#pragma once
#include <cstdint>
#include <string>

// The live line at a terminal: while the searches run, one line on standard error, redrawn
// in place about once a second, says the seconds since the start, which search each
// thread is in and the memory in use. Nothing is drawn when standard error is no terminal.

// Starts a level's line, `heading` before the rest ("level 3 of 11, " or ""), and puts the
// driver's poll hook in place. Both threads' activities are cleared here, before they start.
void live_line_begin(const std::string& heading);

// What the line says after `elapsed_ms`, from the threads' statuses and activities and the
// resident memory: "12 s, thread A phase 1 stage 7, thread B general search, 1.2 GB".
std::string live_line_text(int64_t elapsed_ms, size_t resident);

// While the optimiser works on the level's solution, the line shows its best so far in
// place of the searches: "12 s, optimising: 230 moves, 97 pushes". Redrawn once a second,
// as the searches' line is; called as often as the optimiser asks whether to stop.
void live_line_optimising(int64_t moves, int64_t pushes);
std::string optimising_line_text(int64_t elapsed_ms, int64_t moves, int64_t pushes);

// Whether a line may be drawn at all: levels searched side by side draw none, since their
// lines would overwrite one another.
void live_line_allow(bool allowed);

// Clears the line, if one is drawn, so that the next line starts on an empty row.
void live_line_end();
