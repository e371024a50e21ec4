"""Levels as the solver reads them, the board they describe, and the replay of a move string.

A collection file is split into levels with the solver's own line ends and board
characters, so that the level the runner checks a solution on is the level the solver
solved.  The replay is the runner's own check of a solution: it shares no code with the
solver, so a solver fault cannot vouch for itself.
"""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path

BOARD_CHARS = frozenset(" -_.$*@+#")
MOVE_LETTERS = "urdlURDL"
STEPS = {"u": (-1, 0), "r": (0, 1), "d": (1, 0), "l": (0, -1)}

# Metadata fields of the common level formats: never taken as a level name.
FIELD_LINE = re.compile(
    r"^\s*(author|comment|comment-end|collection|copyright|date|difficulty|email|"
    r"homepage|levels?|licen[cs]e|moves|pushes|solution|source|url)\s*:",
    re.IGNORECASE)
TITLE_LINE = re.compile(r"^\s*title\s*:\s*(.*?)\s*$", re.IGNORECASE)


# ---------------------------------------------------------------- levels

@dataclass
class Level:
    number: int
    title: str
    rows: list[str]

    def text(self) -> str:
        """The level alone, as handed to the solver."""
        return "; " + self.title + "\n" + "\n".join(self.rows) + "\n"


FLOOR_CHARS = " -_"
BYTE_ORDER_MARK = "\ufeff"


def split_lines(text: str, pairs: bool = True) -> tuple[list[str], list[str]]:
    """The lines as the solver reads them, and the line end after each ("" for the last).

    A line ends at CR, LF or VT.  CR LF counts once until the first VT; from there on
    (throughout, with pairs=False) the two are two line ends, so the empty line between
    them ends a board.
    """
    lines, ends = [], []
    start = i = 0
    while i < len(text):
        ch = text[i]
        if ch in "\r\n\v":
            lines.append(text[start:i])
            pairs = pairs and ch != "\v"
            if pairs and ch == "\r" and text.startswith("\n", i + 1):
                i += 1
            ends.append(text[start + len(lines[-1]):i + 1])
            start = i + 1
        i += 1
    lines.append(text[start:])
    ends.append("")
    return lines, ends


def is_board_line(line: str) -> bool:
    return "#" in line and set(line) <= BOARD_CHARS


def board_blocks(lines: list[str]) -> list[tuple[int, int]]:
    """[start, end) of every maximal run of board lines."""
    blocks: list[tuple[int, int]] = []
    i = 0
    while i < len(lines):
        if is_board_line(lines[i]):
            start = i
            while i < len(lines) and is_board_line(lines[i]):
                i += 1
            blocks.append((start, i))
        else:
            i += 1
    return blocks


def solver_text(text: str) -> str:
    """The text as the solver sees it: without a leading byte-order mark, up to the first NUL."""
    if text.startswith(BYTE_ORDER_MARK):
        text = text[len(BYTE_ORDER_MARK):]
    return text.split("\0", 1)[0]


def _name_from(line: str) -> str | None:
    """The level name a line adjacent to a board may carry, or None."""
    stripped = line.strip()
    if not stripped or FIELD_LINE.match(stripped) or TITLE_LINE.match(stripped):
        return None
    if stripped.startswith(";"):
        return stripped.lstrip(";").strip() or None
    return stripped


def split_collection(text: str) -> list[Level]:
    """Splits a collection into levels numbered from 1.

    A board is a maximal run of board lines.  Its name is, in this order:
    a "Title:" line (after the board, or before it when the file puts its
    first "Title:" right before its first board), the ";" comment or plain
    line right before the board, a plain line right after it that does not
    name the next board, and finally its number.
    """
    text = solver_text(text)
    lines, ends = split_lines(text)
    blocks = board_blocks(lines)
    first_rows = None
    if blocks:
        # The solver reads an indented board a second time with its indentation cut, and a
        # VT met in the first reading makes CR LF two line ends from the start of the second.
        start, end = blocks[0]
        rows = lines[start:end]
        indent = min(len(row) - len(row.lstrip(FLOOR_CHARS)) for row in rows)
        if indent and any("\v" in e for e in ends[:end + 1]):
            again = split_lines(text, pairs=False)[0]
            first = board_blocks(again)[0]
            first_rows = again[first[0]:first[1]]

    def gap_before(k: int) -> list[str]:
        return lines[(blocks[k - 1][1] if k else 0):blocks[k][0]]

    def gap_after(k: int) -> list[str]:
        return lines[blocks[k][1]:(blocks[k + 1][0] if k + 1 < len(blocks) else len(lines))]

    def adjacent_before(k: int) -> str | None:
        start = blocks[k][0]
        gap_start = blocks[k - 1][1] if k else 0
        return lines[start - 1] if start - 1 >= gap_start else None

    titles_before = False
    if blocks:
        first = adjacent_before(0)
        titles_before = first is not None and TITLE_LINE.match(first) is not None

    levels = []
    for k, (start, end) in enumerate(blocks):
        title = None
        gap = gap_before(k) if titles_before else gap_after(k)
        found = [m.group(1) for m in map(TITLE_LINE.match, gap) if m and m.group(1)]
        if found:
            title = found[-1] if titles_before else found[0]
        if title is None:
            before = adjacent_before(k)
            if before is not None:
                title = _name_from(before)
        if title is None and end < len(lines):
            after = lines[end]
            claimed = k + 1 < len(blocks) and blocks[k + 1][0] == end + 1
            if not claimed and not after.strip().startswith(";"):
                title = _name_from(after)
        if title is None:
            title = str(k + 1)
        rows = first_rows if k == 0 and first_rows is not None else lines[start:end]
        levels.append(Level(k + 1, title, rows))
    return levels


# The solver reads at most this many bytes of a level file; a level beyond them is one it
# never sees.
SOLVER_READ_BYTES = 12_000


def read_text(path) -> str:
    """A level or collection file with its line ends as they are (no newline translation)."""
    return Path(path).read_bytes().decode("utf-8", errors="replace")


def read_solver_text(path) -> str:
    """The bytes of a level file that the solver reads when given the file itself."""
    with open(path, "rb") as file:
        return file.read(SOLVER_READ_BYTES).decode("utf-8", errors="replace")


# ---------------------------------------------------------------- replay

class LevelError(ValueError):
    pass


@dataclass
class Board:
    walls: set[tuple[int, int]]
    goals: set[tuple[int, int]]
    boxes: set[tuple[int, int]]
    player: tuple[int, int]

    @classmethod
    def from_rows(cls, rows: list[str]) -> Board:
        walls, goals, boxes, players = set(), set(), set(), []
        for r, row in enumerate(rows):
            for c, ch in enumerate(row):
                if ch == "#":
                    walls.add((r, c))
                if ch in ".*+":
                    goals.add((r, c))
                if ch in "$*":
                    boxes.add((r, c))
                if ch in "@+":
                    players.append((r, c))
        if len(players) != 1:
            raise LevelError(f"level has {len(players)} players")
        # Cells beyond the text count as walls, so the player cannot leave the grid.
        height = len(rows)
        width = max(len(row) for row in rows)
        walls |= {(r, c) for r in range(-1, height + 1) for c in (-1, width)}
        walls |= {(r, c) for c in range(-1, width + 1) for r in (-1, height)}
        return cls(walls, goals, boxes, players[0])


# The numbers that Sokoban programs compare solutions by, in the order they are given.
NUMBER_NAMES = ("moves", "pushes", "box lines", "box changes", "pushing sessions",
                "player lines")


@dataclass
class Replay:
    """The verdict of a replay and the six numbers of the moves it played: moves; pushes;
    box lines (runs of pushes of one box in one direction, no step between); box changes
    (runs of pushes of one box, steps allowed between); pushing sessions (runs of pushes of
    any boxes); player lines (runs of steps in one direction, pushes or not)."""
    ok: bool
    reason: str = ""
    moves: int = 0
    pushes: int = 0
    box_lines: int = 0
    box_changes: int = 0
    pushing_sessions: int = 0
    player_lines: int = 0

    def numbers(self) -> tuple[int, int, int, int, int, int]:
        return (self.moves, self.pushes, self.box_lines, self.box_changes,
                self.pushing_sessions, self.player_lines)


def numbers_text(numbers) -> str:
    """'230 moves, 97 pushes, 41 box lines, ...': the plural throughout, as the runner's
    lines have always said 'N moves, M pushes', so that what reads them reads one form."""
    return ", ".join(f"{count} {name}" for count, name in zip(numbers, NUMBER_NAMES))


def replay(rows: list[str], letters: str, on_move=None) -> Replay:
    """Plays the move letters on the level; ok when every box ends on a goal. The six
    numbers are those of the whole string when every move is allowed, else zero.

    on_move(i, letter, player, boxes), when given, sees the position after every allowed
    move (boxes: the cells that hold one)."""
    try:
        board = Board.from_rows(rows)
    except LevelError as err:
        return Replay(False, f"level cannot be replayed: {err}")
    # Each box keeps a number from the start, so that a push of another box is seen.
    box_at = {cell: k for k, cell in enumerate(sorted(board.boxes))}
    counted = Replay(False)
    last_letter, last_box = "", None
    r, c = board.player
    for i, letter in enumerate(letters, 1):
        if letter not in MOVE_LETTERS:
            return Replay(False, f"move {i}: {letter!r} is not a move letter")
        dr, dc = STEPS[letter.lower()]
        target = (r + dr, c + dc)
        where = f"move {i} {letter!r} at row {r + 1} column {c + 1}"
        if target in board.walls:
            return Replay(False, f"{where}: walks into a wall")
        if letter.islower():
            if target in box_at:
                return Replay(False, f"{where}: walks into a box")
        else:
            if target not in box_at:
                return Replay(False, f"{where}: no box to push")
            beyond = (target[0] + dr, target[1] + dc)
            if beyond in board.walls:
                return Replay(False, f"{where}: pushes the box into a wall")
            if beyond in box_at:
                return Replay(False, f"{where}: pushes the box into another box")
            box = box_at.pop(target)
            box_at[beyond] = box
            counted.pushes += 1
            counted.box_lines += letter != last_letter
            counted.box_changes += box != last_box
            counted.pushing_sessions += not last_letter.isupper()
            last_box = box
        counted.player_lines += letter.lower() != last_letter.lower()
        last_letter = letter
        r, c = target
        if on_move:
            on_move(i, letter, target, box_at.keys())
    counted.moves = len(letters)
    off_goal = len(set(box_at) - board.goals)
    if off_goal:
        counted.reason = f"ends with {off_goal} of {len(box_at)} boxes off goal"
    else:
        counted.ok = True
    return counted


# ---------------------------------------------------------------- solutions files

# The first line of the solutions file that `pushsolve -level all` writes.
SOLUTIONS_FILE_MARK = ":: Solutions by pushsolve -level all"
SOLUTION_TITLE = re.compile(r"^\s*solution\b", re.IGNORECASE)
NOT_SOLVED_NOTE = re.compile(r"^\s*not solved\s*:\s*(.*?)\s*$", re.IGNORECASE)


@dataclass
class SolvedLevel:
    """A level of a solutions file (SOK layout): its board, its solutions, its note."""
    number: int
    title: str
    rows: list[str]
    solutions: list[str]       # the moves of each Solution section, lines joined
    bad_line: str | None       # the first line of a Solution section that is not moves
    note: str | None           # the text of a "Not solved:" note


def is_solutions_file(text: str) -> bool:
    """True for a file of levels and their solutions rather than one line of moves: it
    holds board lines."""
    return any(is_board_line(line) for line in split_lines(solver_text(text))[0])


def read_solutions_file(text: str) -> list[SolvedLevel]:
    """The levels of a SOK solutions file, each with the Solution sections after its board.

    A Solution section is a line that starts with "Solution" and the lines of moves after
    it, up to a blank line; the title of the next board (a text line right before it, after
    a blank line or alone in its place) belongs to that board."""
    text = solver_text(text)
    lines = split_lines(text)[0]
    blocks = board_blocks(lines)
    levels = split_collection(text)
    found = []
    for k, (level, (start, end)) in enumerate(zip(levels, blocks)):
        stop = blocks[k + 1][0] if k + 1 < len(blocks) else len(lines)
        if k + 1 < len(blocks) and stop - 1 >= end and lines[stop - 1].strip():
            if stop - 1 == end or not lines[stop - 2].strip():
                stop -= 1  # the next board's title
        section = lines[end:stop]
        solutions, bad_line, note = [], None, None
        i = 0
        while i < len(section):
            line = section[i]
            i += 1
            note_match = NOT_SOLVED_NOTE.match(line)
            if note_match and note is None:
                note = note_match.group(1)
            if not SOLUTION_TITLE.match(line):
                continue
            moves = []
            while i < len(section) and section[i].strip():
                part = section[i].strip()
                i += 1
                if set(part) <= set(MOVE_LETTERS):
                    moves.append(part)
                elif bad_line is None:
                    bad_line = part
            solutions.append("".join(moves))
        found.append(SolvedLevel(level.number, level.title, level.rows, solutions, bad_line,
                                 note))
    return found
