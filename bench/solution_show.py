"""Watching a solution: the level drawn again after every push (or every move) of it.

On a terminal each board replaces the one before (ANSI cursor codes) after a pause a
person can follow; elsewhere the boards follow one another with no pause.  The boards are
those of the runner's own replay, so a solution that fails shows the boards up to the
failing move.
"""

from __future__ import annotations

import shutil
import sys
import time

from sokoban_levels import Board, LevelError, replay

DEFAULT_PUSH_DELAY = 0.3   # seconds per board, one board per push
DEFAULT_MOVE_DELAY = 0.1   # one board per move changes less, so it may come faster

HIDE_CURSOR, SHOW_CURSOR, CLEAR_BELOW = "\x1b[?25l", "\x1b[?25h", "\x1b[J"


def draw(rows: list[str], board: Board, boxes: set, player: tuple[int, int]) -> list[str]:
    """The position in XSB characters, on the level's own grid."""
    lines = []
    for r, row in enumerate(rows):
        cells = []
        for c in range(len(row)):
            cell = (r, c)
            if cell in board.walls:
                ch = "#"
            elif cell == player:
                ch = "+" if cell in board.goals else "@"
            elif cell in boxes:
                ch = "*" if cell in board.goals else "$"
            else:
                ch = "." if cell in board.goals else " "
            cells.append(ch)
        lines.append("".join(cells).rstrip())
    return lines


def frames(rows: list[str], letters: str, per_move: bool) -> list[list[str]]:
    """Heading and board of the start and of every push (or move) the replay allows.

    Shown per push, the position after the last allowed move is shown as well when it
    is no push: the walk that ends a solution, or the one that leads to its failing move."""
    try:
        board = Board.from_rows(rows)
    except LevelError:
        return []
    total_moves, total_pushes = len(letters), sum(ch.isupper() for ch in letters)
    pushes = 0
    shown: list[list[str]] = []
    last = (0, board.player, set(board.boxes))

    def frame(moves, letter, player, boxes):
        what = f"move {moves} {letter}" if letter else "start"
        heading = (f"{what}: moves {moves} of {total_moves}, "
                   f"pushes {pushes} of {total_pushes}")
        shown.append([heading] + draw(rows, board, boxes, player))

    def on_move(i, letter, player, boxes):
        nonlocal pushes, last
        pushes += letter.isupper()
        last = (i, player, set(boxes))
        if per_move or letter.isupper():
            frame(i, letter, player, boxes)

    frame(0, "", board.player, board.boxes)
    replay(rows, letters, on_move)
    moves, player, boxes = last
    if moves and not (per_move or letters[moves - 1].isupper()):
        frame(moves, letters[moves - 1], player, boxes)
    return shown


def show_solution(rows: list[str], letters: str, per_move: bool = False,
                  delay: float | None = None, stream=None, sleep=time.sleep):
    """Writes the boards of the solution; on a terminal one at a time, in place."""
    stream = stream if stream is not None else sys.stdout
    shown = frames(rows, letters, per_move)
    if not stream.isatty():
        for lines in shown:
            stream.write("\n".join(lines) + "\n\n")
        stream.flush()
        return
    if delay is None:
        delay = DEFAULT_MOVE_DELAY if per_move else DEFAULT_PUSH_DELAY
    # A board taller than the terminal cannot be redrawn in place: the cursor stops at
    # the top line, so such boards are written one below the other.
    in_place = all(len(lines) < shutil.get_terminal_size().lines for lines in shown)
    height = 0
    stream.write(HIDE_CURSOR)
    try:
        for k, lines in enumerate(shown):
            if height and in_place:
                stream.write(f"\x1b[{height}A\r" + CLEAR_BELOW)
            elif k:
                stream.write("\n")
            stream.write("\n".join(lines) + "\n")
            stream.flush()
            height = len(lines)
            if k + 1 < len(shown):
                sleep(delay)
        stream.write("\n")
    except KeyboardInterrupt:
        stream.write("\n(stopped)\n")
    finally:
        stream.write(SHOW_CURSOR)
        stream.flush()
