"""Levels as the solver reads them, the board they describe, and the replay of a move string.

A collection file is split into levels with the solver's own line ends and board
characters, so that the level the runner checks a solution on is the level the solver
solved.  The replay is the runner's own check of a solution: it shares no code with the
solver, so a solver fault cannot vouch for itself.
"""

from __future__ import annotations

import re
from dataclasses import dataclass, field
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
    # Where each row starts in the file: (line, column), as an editor counts them from 1.
    places: list[tuple[int, int]] = field(default_factory=list)
    # Why the level is rejected whole: a stray line breaks its board.
    fault: str | None = None

    def text(self) -> str:
        """The level alone, as handed to the solver."""
        return "; " + self.title + "\n" + "\n".join(self.rows) + "\n"


FLOOR_CHARS = " -_"
BYTE_ORDER_MARK = "\ufeff"


def _reader_lines(text: str, pairs: bool = True):
    """The lines as the solver reads them, the line end after each ("" for the last) and
    the place of each line's first character: (line, column) from 1, where a line ends at
    LF, CR or CR LF (a VT ends a line for the solver, not for an editor)."""
    lines, ends, places = [], [], []
    line, column = 1, 1  # of the character at i
    start_place = (1, 1)
    start = i = 0
    while i < len(text):
        ch = text[i]
        next_is_lf = text.startswith("\n", i + 1)
        if ch == "\n" or (ch == "\r" and not next_is_lf):
            line, column = line + 1, 1
        elif ch != "\r":
            column += 1
        if ch in "\r\n\v":
            lines.append(text[start:i])
            places.append(start_place)
            pairs = pairs and ch != "\v"
            if pairs and ch == "\r" and next_is_lf:
                i += 1
                line, column = line + 1, 1
            ends.append(text[start + len(lines[-1]):i + 1])
            start = i + 1
            start_place = (line, column)
        i += 1
    lines.append(text[start:])
    ends.append("")
    places.append(start_place)
    return lines, ends, places


def split_lines(text: str, pairs: bool = True) -> tuple[list[str], list[str]]:
    """The lines as the solver reads them, and the line end after each ("" for the last).

    A line ends at CR, LF or VT.  CR LF counts once until the first VT; from there on
    (throughout, with pairs=False) the two are two line ends, so the empty line between
    them ends a board.
    """
    lines, ends, _ = _reader_lines(text, pairs)
    return lines, ends


def is_board_line(line: str) -> bool:
    return "#" in line and set(line) <= BOARD_CHARS


def is_broken_board_line(line: str) -> bool:
    """A board line spoiled by a stray character or two (a tab counts as white space): two
    walls or more, no ";" comment, and no more than two characters that are neither board
    characters nor white space.  A line that a person meant as a row."""
    if is_board_line(line):
        return False
    body = [c for c in line if not c.isspace()]
    if body and body[0] == ";":
        return False
    return body.count("#") >= 2 and sum(c not in BOARD_CHARS for c in body) <= 2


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


def _title_of(lines: list[str], boards: list[tuple[int, int]], k: int,
              titles_before: bool) -> tuple[str | None, str | None]:
    """Board k's title and where it stands ("before", "after"), or (None, None)."""
    start, end = boards[k]
    if titles_before:
        gap = lines[(boards[k - 1][1] if k else 0):start]
    else:
        gap = lines[end:(boards[k + 1][0] if k + 1 < len(boards) else len(lines))]
    found = [m.group(1) for m in map(TITLE_LINE.match, gap) if m and m.group(1)]
    if found:
        return (found[-1], "before") if titles_before else (found[0], "after")
    gap_start = boards[k - 1][1] if k else 0
    if start - 1 >= gap_start:
        title = _name_from(lines[start - 1])
        if title is not None:
            return title, "before"
    if end < len(lines):
        claimed = k + 1 < len(boards) and boards[k + 1][0] == end + 1
        if not claimed and not lines[end].strip().startswith(";"):
            title = _name_from(lines[end])
            if title is not None:
                return title, "after"
    return None, None


def _boards(lines: list[str]) -> list[list[tuple[int, int]]]:
    """The boards of the file, each as [rows, span]: runs of board lines, with the runs
    that a stray line parts joined again; the span adds a row spoiled by stray characters
    right before or after the rows, which belongs to no title."""
    boards: list[list[tuple[int, int]]] = []
    for start, end in board_blocks(lines):
        if boards and all(is_broken_board_line(line) for line in lines[boards[-1][0][1]:start]):
            boards[-1][0] = (boards[-1][0][0], end)
        else:
            boards.append([(start, end), (start, end)])
    for k, (rows, _) in enumerate(boards):
        first, last = rows
        if first > (boards[k - 1][0][1] if k else 0) and is_broken_board_line(lines[first - 1]):
            first -= 1
        if last < (boards[k + 1][0][0] if k + 1 < len(boards) else len(lines)) \
                and is_broken_board_line(lines[last]):
            last += 1
        boards[k][1] = (first, last)
    return boards


def _join_parted_boards(lines: list[str], boards, titles_before: bool):
    """A blank line inside a board: the untitled part goes with the titled one on the side
    its title is not."""
    def one_blank_line(a, b):
        return b[0] == a[1] + 1 and not lines[a[1]].strip()

    def joined(a, b):
        return [(a[0][0], b[0][1]), (a[1][0], b[1][1])]

    spans = [span for _, span in boards]
    where = [_title_of(lines, spans, k, titles_before)[1] for k in range(len(boards))]
    forward: list[list] = []
    for board, side in zip(boards, where):
        if forward and forward[-1][1] == "before" and side is None \
                and one_blank_line(forward[-1][0][1], board[1]):
            forward[-1][0] = joined(forward[-1][0], board)
        else:
            forward.append([board, side])
    backward: list[list] = []
    for board, side in reversed(forward):
        if backward and backward[-1][1] == "after" and side is None \
                and one_blank_line(board[1], backward[-1][0][1]):
            backward[-1][0] = joined(board, backward[-1][0])
        else:
            backward.append([board, side])
    return [board for board, _ in reversed(backward)]


def _line_cause(line: str, place: tuple[int, int]) -> str:
    """What is wrong with a line that is no board line, naming its first stray character."""
    if not line.strip():
        return f"line {place[0]} is blank"
    if "#" not in line:
        return f"line {place[0]} holds no wall (#)"
    at = next(i for i, c in enumerate(line) if c not in BOARD_CHARS)
    c = line[at]
    if c == "\t":
        what = "a tab"
    elif ord(c) >= 0x80:
        what = "a character outside ASCII"
    elif ord(c) < 0x20 or ord(c) == 0x7F:
        what = f"a control character (0x{ord(c):02X})"
    else:
        what = f"'{c}'"
    return f"line {place[0]}, column {place[1] + at} holds {what}, which is no board character"


def _broken_board_fault(rows: list[str], places: list[tuple[int, int]]) -> str:
    stray = next(r for r, row in enumerate(rows) if not is_board_line(row))
    parts = 1 + sum(is_board_line(rows[r]) and not is_board_line(rows[r - 1])
                    for r in range(1, len(rows)))
    first, last = places[0][0], places[-1][0]
    span = f"line {first}" if first == last else f"lines {first} to {last}"
    return (f"the level is rejected: {_line_cause(rows[stray], places[stray])}, so line "
            f"{places[stray][0]} breaks the board of {span} in "
            + ("two" if parts == 2 else f"{parts} parts"))


def split_collection(text: str) -> list[Level]:
    """Splits a collection into levels numbered from 1.

    A board is a maximal run of board lines.  Two runs are one board, broken in parts and
    rejected whole (Level.fault says why), when only rows spoiled by stray characters
    (is_broken_board_line) lie between them, or when a single blank line parts them and
    only one of them has a title of its own: a titled one whose title stands before it
    takes the untitled one after it, one whose title stands after it the one before it.
    So a stray line costs no level its number as long as the file names its levels.  A
    board's name is, in this order: a "Title:" line (after the board, or before it when
    the file puts its first "Title:" right before its first board), the ";" comment or
    plain line right before the board, a plain line right after it that does not name the
    next board, and finally its number; a spoiled row right before or after the board
    counts as the board's for this, never as a name.
    """
    return _split(text)[2]


def _split(text: str):
    """The collection's lines, the [start, end) of each level's rows among them, and the
    levels."""
    text = solver_text(text)
    lines, ends, places = _reader_lines(text)
    blocks = board_blocks(lines)
    if not blocks:
        return lines, [], []
    boards = _boards(lines)
    first_start = boards[0][1][0]
    titles_before = first_start > 0 and TITLE_LINE.match(lines[first_start - 1]) is not None
    boards = _join_parted_boards(lines, boards, titles_before)
    first_rows = None
    if boards[0][0] == blocks[0]:
        # The solver reads an indented board a second time with its indentation cut, and a
        # VT met in the first reading makes CR LF two line ends from the start of the second.
        start, end = blocks[0]
        rows = lines[start:end]
        indent = min(len(row) - len(row.lstrip(FLOOR_CHARS)) for row in rows)
        if indent and any("\v" in e for e in ends[:end + 1]):
            again, _, again_places = _reader_lines(text, pairs=False)
            first = board_blocks(again)[0]
            first_rows = (again[first[0]:first[1]], again_places[first[0]:first[1]])

    spans = [span for _, span in boards]
    levels = []
    for k, ((start, end), _) in enumerate(boards):
        title = _title_of(lines, spans, k, titles_before)[0]
        if title is None:
            title = str(k + 1)
        if k == 0 and first_rows is not None:
            rows, row_places = first_rows
        else:
            rows, row_places = lines[start:end], places[start:end]
        fault = None
        if not all(is_board_line(row) for row in rows):
            fault = _broken_board_fault(rows, row_places)
        levels.append(Level(k + 1, title, rows, row_places, fault))
    return lines, [rows for rows, _ in boards], levels


def level_file_level(text: str) -> Level | None:
    """The level that the solver reads in a level file alone: the first, its board up to
    the line that breaks it."""
    levels = split_collection(text)
    if not levels:
        return None
    level = levels[0]
    read = next((r for r, row in enumerate(level.rows) if not is_board_line(row)),
                len(level.rows))
    return Level(1, level.title, level.rows[:read], level.places[:read])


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
# Each name for a count of one, as the solver's own lines say it.
NUMBER_NAME_OF_ONE = ("move", "push", "box line", "box change", "pushing session", "player line")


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
    """'230 moves, 97 pushes, 41 box lines, ..., 1 player line': each count with the word
    that goes with it, as the solver's lines give them."""
    return ", ".join(f"{count} {one if count == 1 else many}"
                     for count, one, many in zip(numbers, NUMBER_NAME_OF_ONE, NUMBER_NAMES))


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
    # The first line that ended a Solution section's moves without a blank line before it
    # (a note such as a time, or a damaged line of moves), and its number in the file.
    bad_line: str | None
    note: str | None           # the text of a "Not solved:" note
    bad_line_number: int | None = None


def is_solutions_file(text: str) -> bool:
    """True for a file of levels and their solutions rather than one line of moves: it
    holds board lines."""
    return any(is_board_line(line) for line in split_lines(solver_text(text))[0])


def read_solutions_file(text: str) -> list[SolvedLevel]:
    """The levels of a SOK solutions file, each with the Solution sections after its board.

    A Solution section is a line that starts with "Solution" and the lines of moves after
    it, up to a blank line or a line of other text (which is no part of the moves); the
    title of the next board (a text line right before it, after a blank line or alone in
    its place) belongs to that board."""
    lines, blocks, levels = _split(text)
    found = []
    for k, (level, (start, end)) in enumerate(zip(levels, blocks)):
        stop = blocks[k + 1][0] if k + 1 < len(blocks) else len(lines)
        if k + 1 < len(blocks) and stop - 1 >= end and lines[stop - 1].strip():
            if stop - 1 == end or not lines[stop - 2].strip():
                stop -= 1  # the next board's title
        section = lines[end:stop]
        solutions, bad_line, bad_number, note = [], None, None, None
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
                if not set(part) <= set(MOVE_LETTERS):
                    if bad_line is None:
                        bad_line, bad_number = part, end + i + 1
                    break
                moves.append(part)
                i += 1
            solutions.append("".join(moves))
        found.append(SolvedLevel(level.number, level.title, level.rows, solutions, bad_line,
                                 note, bad_number))
    return found
