"""Large and adversarial levels for stress runs, each a pure function of (kind, seed).

Every level is made solvable by construction: its boxes start on the goals and the player
pulls them off, move by move (a pull is a push played backwards), so the forward
solution is those moves reversed, and the level's start is the position the pulls ended
in.  generate(kind, seed) returns the level together with that solution, so a test can
replay it.

Kinds:
  large      rooms of random size joined by passages, up to 50 x 50
  full50     the same on a board of exactly 50 x 50
  maze       a maze with corridors one or two cells wide, some of its walls knocked out
  room       one open room crowded with boxes (scattered goals or a packed goal block)
  ring       concentric ring corridors around a central room, joined by a few gaps
  spiral     a two-cell-wide spiral corridor, goals at its centre, boxes dragged outwards
  corridor   a long serpentine corridor whose boxes travel 1,000 pushes and more
  box64      64 movable boxes: the most a level may hold
  box65      65 movable boxes: more than the pair of threads takes, so the feature-space
             search alone searches it
  ongoal     many boxes, most of them left on their goals
  solved     every box already on its goal (the solution has no moves)

Boards are at most 50 x 50 cells, so the text stays far below the 12,000 bytes that the
solver reads.
"""

from __future__ import annotations

import random
from collections import deque
from dataclasses import dataclass

from sokoban_levels import Board

MAX_SIDE = 50
MAX_MOVABLE = 64
MAX_BYTES = 12000
INVERSE = {"u": "d", "d": "u", "l": "r", "r": "l",
           "U": "D", "D": "U", "L": "R", "R": "L"}
DIRECTIONS = "urdl"

# What the solver should do with a level: solve it (given time) or reject it outright.
SOLVABLE = "solvable"
MANY_BOXES = "many boxes"


@dataclass
class StressLevel:
    kind: str
    seed: int
    rows: list[str]
    solution: str   # forward move letters that solve the level
    expect: str     # SOLVABLE, or MANY_BOXES beyond the pair's limit (solvable too)

    @property
    def title(self) -> str:
        return level_title(self.kind, self.seed)

    @property
    def pushes(self) -> int:
        return sum(1 for ch in self.solution if ch.isupper())

    def text(self) -> str:
        return "; " + self.title + "\n" + "\n".join(self.rows) + "\n"


def level_title(kind: str, seed: int) -> str:
    return f"stress {kind} {seed}"


# ---------------------------------------------------------------- grid and pulls

class Grid:
    """A board of height x width cells, each cell an index r * width + c; walls by default."""

    def __init__(self, height: int, width: int):
        self.height, self.width = height, width
        self.floor = bytearray(height * width)
        self.step = {"u": -width, "r": 1, "d": width, "l": -1}

    def cell(self, r: int, c: int) -> int:
        return r * self.width + c

    def inside(self, r: int, c: int) -> bool:
        """Not on the outer ring, which stays wall so that every level is closed."""
        return 0 < r < self.height - 1 and 0 < c < self.width - 1

    def carve(self, r: int, c: int):
        if self.inside(r, c):
            self.floor[self.cell(r, c)] = 1

    def carve_rect(self, r0: int, c0: int, r1: int, c1: int):
        """Cells r0 <= r < r1, c0 <= c < c1."""
        for r in range(r0, r1):
            for c in range(c0, c1):
                self.carve(r, c)

    def floor_cells(self) -> list[int]:
        return [i for i, f in enumerate(self.floor) if f]

    def add_pillars(self, rng: random.Random, share: float):
        """Single wall cells in open floor, each ringed by floor, so that none cuts a way off."""
        w = self.width
        ring = (-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1)
        for i in self.floor_cells():
            if rng.random() < share and all(self.floor[i + s] for s in ring):
                self.floor[i] = 0

    def cropped(self) -> Grid:
        """The same floor on the smallest board that holds it with its walls around."""
        cells = self.floor_cells()
        rows = [i // self.width for i in cells]
        cols = [i % self.width for i in cells]
        r0, c0 = min(rows) - 1, min(cols) - 1
        out = Grid(max(rows) - r0 + 2, max(cols) - c0 + 2)
        for r, c in zip(rows, cols):
            out.carve(r - r0, c - c0)
        return out

    def turned(self, transpose: bool, mirror: bool) -> Grid:
        """The same floor with rows and columns swapped and/or left and right swapped."""
        out = Grid(self.width, self.height) if transpose else Grid(self.height, self.width)
        for i in self.floor_cells():
            r, c = divmod(i, self.width)
            if mirror:
                c = self.width - 1 - c
            out.carve(*((c, r) if transpose else (r, c)))
        return out

    def keep_largest_area(self):
        """Walls up every floor area but the largest, so that the player reaches all floor."""
        seen = bytearray(len(self.floor))
        best: list[int] = []
        for start in self.floor_cells():
            if seen[start]:
                continue
            area = fill(self, start, seen)
            if len(area) > len(best):
                best = area
        keep = set(best)
        for i in self.floor_cells():
            if i not in keep:
                self.floor[i] = 0


def fill(grid: Grid, start: int, seen: bytearray) -> list[int]:
    """The floor cells reachable from start that are not yet marked seen (and marks them)."""
    floor, steps = grid.floor, tuple(grid.step.values())
    seen[start] = 1
    out = [start]
    for cell in out:
        for s in steps:
            n = cell + s
            if floor[n] and not seen[n]:
                seen[n] = 1
                out.append(n)
    return out


class Pulls:
    """The player pulling boxes off their goals, one recorded move at a time."""

    def __init__(self, grid: Grid, goals: list[int], player: int, rng: random.Random):
        self.grid = grid
        self.goals = set(goals)
        self.boxes = set(goals)
        self.player = player
        self.rng = rng
        self.moves: list[str] = []   # as played backwards: lower case walks, upper case pulls

    def reach(self) -> dict[int, tuple[int, str]]:
        """Every cell the player can walk to, with the cell it is entered from and the letter."""
        floor, boxes = self.grid.floor, self.boxes
        came = {self.player: (-1, "")}
        queue = deque([self.player])
        items = tuple(self.grid.step.items())
        while queue:
            cell = queue.popleft()
            for letter, s in items:
                n = cell + s
                if floor[n] and n not in boxes and n not in came:
                    came[n] = (cell, letter)
                    queue.append(n)
        return came

    def walk_to(self, target: int, came: dict[int, tuple[int, str]]):
        path = []
        cell = target
        while cell != self.player:
            cell, letter = came[cell]
            path.append(letter)
        self.moves.extend(reversed(path))
        self.player = target

    def can_pull(self, box: int, letter: str) -> bool:
        """The player stands next to the box on the letter's side and may step on from there."""
        s = self.grid.step[letter]
        return (self.player == box + s and self.grid.floor[box + 2 * s] == 1
                and box + 2 * s not in self.boxes)

    def pull(self, box: int, letter: str) -> int:
        """Pulls the box one cell after the player; returns its new cell."""
        s = self.grid.step[letter]
        self.boxes.remove(box)
        self.boxes.add(box + s)
        self.player = box + 2 * s
        self.moves.append(letter.upper())
        return box + s

    def options(self, came, boxes=None) -> list[tuple[int, str]]:
        """Pulls the player can walk to and make: (box, direction of the pull)."""
        floor, out = self.grid.floor, []
        for box in sorted(self.boxes if boxes is None else boxes):
            for letter in DIRECTIONS:
                s = self.grid.step[letter]
                if box + s in came and floor[box + 2 * s] and box + 2 * s not in self.boxes:
                    out.append((box, letter))
        return out

    def scramble(self, steps: int, run: float = 0.6, off_goals_first: bool = True,
                 only: set[int] | None = None):
        """A random walk of pulls: each step walks to a random pull and makes it, then keeps
        pulling the same way with probability run.  off_goals_first prefers boxes that
        still stand on their goal; only limits the walk to boxes starting on those cells."""
        movers = set(only) if only is not None else None
        for _ in range(steps):
            came = self.reach()
            choices = self.options(came, movers)
            if not choices:
                return
            if off_goals_first:
                on_goal = [ch for ch in choices if ch[0] in self.goals]
                choices = on_goal if on_goal and self.rng.random() < 0.8 else choices
            start, letter = self.rng.choice(choices)
            self.walk_to(start + self.grid.step[letter], came)
            box = self.pull(start, letter)
            while self.can_pull(box, letter) and self.rng.random() < run:
                box = self.pull(box, letter)
            if movers is not None:
                movers.discard(start)
                movers.add(box)

    def drag(self, box: int, distance: dict[int, int], limit: int = 100000) -> int:
        """Pulls one box ever closer to where distance counts down to, as far as it goes;
        returns its last cell."""
        for _ in range(limit):
            came = self.reach()
            gains = [(distance[box] - distance[box + self.grid.step[letter]], letter)
                     for _, letter in self.options(came, [box])]
            best = max((gain for gain, _ in gains), default=0)
            if best <= 0:
                return box
            letter = self.rng.choice([letter for gain, letter in gains if gain == best])
            s = self.grid.step[letter]
            self.walk_to(box + s, came)
            box = self.pull(box, letter)
            while self.can_pull(box, letter) and distance[box + s] < distance[box]:
                box = self.pull(box, letter)
        return box

    def solution(self) -> str:
        """The forward moves: the recorded moves in reverse order, each the other way."""
        return "".join(INVERSE[ch] for ch in reversed(self.moves))

    def rows(self) -> list[str]:
        g, out = self.grid, []
        for r in range(g.height):
            line = []
            for c in range(g.width):
                i = g.cell(r, c)
                if not g.floor[i]:
                    line.append("#")
                elif i == self.player:
                    line.append("+" if i in self.goals else "@")
                elif i in self.boxes:
                    line.append("*" if i in self.goals else "$")
                else:
                    line.append("." if i in self.goals else " ")
            out.append("".join(line))
        return out


def distances(grid: Grid, sources) -> dict[int, int]:
    """Walking distance over the floor (boxes ignored) from the nearest source cell."""
    dist = {s: 0 for s in sources}
    queue = deque(dist)
    steps = tuple(grid.step.values())
    while queue:
        cell = queue.popleft()
        for s in steps:
            n = cell + s
            if grid.floor[n] and n not in dist:
                dist[n] = dist[cell] + 1
                queue.append(n)
    return dist


# ---------------------------------------------------------------- movable boxes

def movable_boxes(rows: list[str]) -> tuple[int, bool]:
    """How many boxes the solver counts as movable, and whether it finds none stuck off goal.

    As the solver's reader does: a box that can be pushed once the boxes pushable before it
    are gone is movable; one that never can, or that stands on a goal no box could be pushed
    onto, is frozen.  A frozen box on a goal counts as wall; one off its goal is a dead level.
    """
    height, width = len(rows), max(len(row) for row in rows)
    board = Board.from_rows(rows)
    walls, goals, boxes, player = set(board.walls), board.goals, board.boxes, board.player
    steps = ((-1, 0), (0, 1), (1, 0), (0, -1))

    def is_wall(cell):
        r, c = cell
        return cell in walls or not (0 <= r < height and 0 <= c < width)

    stuck = set(boxes)
    changed = True
    while changed:
        changed = False
        reach, queue = {player}, [player]
        for r, c in queue:
            for dr, dc in steps:
                n = (r + dr, c + dc)
                if n not in reach and not is_wall(n) and n not in stuck:
                    reach.add(n)
                    queue.append(n)
        for r, c in sorted(stuck):
            for dr, dc in steps:
                front = (r + dr, c + dc)
                if (r - dr, c - dc) in reach and not is_wall(front) and front not in stuck:
                    stuck.discard((r, c))
                    changed = True
                    break
    sound = stuck <= goals
    walls |= stuck
    open_goals = goals - stuck
    changed = True
    while changed:
        changed = False
        for r, c in sorted(open_goals):
            for dr, dc in steps:
                near, far = (r - dr, c - dc), (r - 2 * dr, c - 2 * dc)
                if not is_wall(near) and near not in open_goals and not is_wall(far) \
                        and far not in open_goals:
                    open_goals.discard((r, c))
                    changed = True
                    break
    sound = sound and open_goals <= boxes
    return len(boxes) - len(stuck) - len(open_goals & boxes), sound


# ---------------------------------------------------------------- layouts

def macro_grid(rows: int, cols: int, width: int, height: int | None = None,
               board_width: int | None = None) -> Grid:
    """A board for passages `width` cells wide between walls one cell thick: macro cell
    (i, j) covers rows 1 + i * (width + 1) up to width cells down, and columns alike."""
    h = height or 1 + rows * (width + 1)
    w = board_width or 1 + cols * (width + 1)
    return Grid(h, w)


def carve_macro(grid: Grid, width: int, a: tuple[int, int], b: tuple[int, int] | None = None):
    """Opens macro cell a, or the passage between the adjacent macro cells a and b."""
    if b is None:
        r0, c0 = 1 + a[0] * (width + 1), 1 + a[1] * (width + 1)
        grid.carve_rect(r0, c0, r0 + width, c0 + width)
        return
    (i, j), (k, m) = sorted((a, b))
    r0, c0 = 1 + i * (width + 1), 1 + j * (width + 1)
    if i == k:   # side by side: the wall column between them
        grid.carve_rect(r0, c0 + width, r0 + width, c0 + width + 1)
    else:        # one above the other: the wall row between them
        grid.carve_rect(r0 + width, c0, r0 + width + 1, c0 + width)


def carve_macro_path(grid: Grid, width: int, path: list[tuple[int, int]]):
    for a in path:
        carve_macro(grid, width, a)
    for a, b in zip(path, path[1:]):
        carve_macro(grid, width, a, b)


def rooms_layout(rng: random.Random, height: int, width: int) -> Grid:
    """Rectangular rooms of random size with pillars, joined by passages one or two wide."""
    grid = Grid(height, width)
    centres = []
    for _ in range(rng.randint(4, 10)):
        h, w = rng.randint(4, min(16, height - 2)), rng.randint(4, min(16, width - 2))
        r, c = rng.randint(1, height - 1 - h), rng.randint(1, width - 1 - w)
        grid.carve_rect(r, c, r + h, c + w)
        centres.append((r + h // 2, c + w // 2))
    for (r0, c0), (r1, c1) in zip(centres, centres[1:]):
        thick = rng.randint(1, 2)
        for c in range(min(c0, c1), max(c0, c1) + 1):
            grid.carve_rect(r0, c, r0 + thick, c + 1)
        for r in range(min(r0, r1), max(r0, r1) + 1):
            grid.carve_rect(r, c1, r + 1, c1 + thick)
    grid.add_pillars(rng, 0.05)
    grid.keep_largest_area()
    return grid


def open_room(rng: random.Random, height: int, width: int, pillars: float) -> Grid:
    grid = Grid(height, width)
    grid.carve_rect(1, 1, height - 1, width - 1)
    grid.add_pillars(rng, pillars)
    return grid


def scattered_goals(rng: random.Random, grid: Grid, count: int) -> list[int]:
    """count goals, none next to another, none next to a wall where it can be helped."""
    cells = grid.floor_cells()
    rng.shuffle(cells)
    steps = tuple(grid.step.values())
    chosen: set[int] = set()
    for strict in (True, False):
        for i in cells:
            if len(chosen) == count:
                return sorted(chosen)
            if i in chosen or any(i + s in chosen for s in steps):
                continue
            if strict and not all(grid.floor[i + s] for s in steps):
                continue
            chosen.add(i)
    return sorted(chosen)


def random_goals(rng: random.Random, grid: Grid, count: int) -> list[int]:
    return sorted(rng.sample(grid.floor_cells(), count))


def pick_player(rng: random.Random, grid: Grid, goals) -> int:
    taken = set(goals)
    return rng.choice([i for i in grid.floor_cells() if i not in taken])


# ---------------------------------------------------------------- kinds

def _large(rng: random.Random, grid: Grid) -> Pulls:
    floor = len(grid.floor_cells())
    count = min(rng.randint(6, 40), floor // 6)
    goals = random_goals(rng, grid, count)
    pulls = Pulls(grid, goals, pick_player(rng, grid, goals), rng)
    pulls.scramble(count * rng.randint(2, 5))
    return pulls


def make_large(rng: random.Random) -> Pulls:
    side = rng.randint(30, MAX_SIDE), rng.randint(30, MAX_SIDE)
    return _large(rng, rooms_layout(rng, *side).cropped())


def make_full50(rng: random.Random) -> Pulls:
    """Rooms inside a passage that runs along the whole frame, so that the floor reaches
    the first and last row and column inside it."""
    grid = rooms_layout(rng, MAX_SIDE, MAX_SIDE)
    thick = rng.randint(1, 2)
    grid.carve_rect(1, 1, 1 + thick, MAX_SIDE - 1)
    grid.carve_rect(MAX_SIDE - 1 - thick, 1, MAX_SIDE - 1, MAX_SIDE - 1)
    grid.carve_rect(1, 1, MAX_SIDE - 1, 1 + thick)
    grid.carve_rect(1, MAX_SIDE - 1 - thick, MAX_SIDE - 1, MAX_SIDE - 1)
    grid.keep_largest_area()
    return _large(rng, grid)


def make_maze(rng: random.Random) -> Pulls:
    width = rng.choice((1, 1, 2))
    rows = rng.randint(8, (MAX_SIDE - 1) // (width + 1))
    cols = rng.randint(8, (MAX_SIDE - 1) // (width + 1))
    grid = macro_grid(rows, cols, width)
    # A depth-first maze, then some extra openings so that it has loops and small rooms.
    seen = {(0, 0)}
    stack = [(0, 0)]
    carve_macro(grid, width, (0, 0))
    links = []
    while stack:
        i, j = stack[-1]
        nexts = [(i + di, j + dj) for di, dj in ((-1, 0), (0, 1), (1, 0), (0, -1))
                 if 0 <= i + di < rows and 0 <= j + dj < cols and (i + di, j + dj) not in seen]
        if not nexts:
            stack.pop()
            continue
        n = rng.choice(nexts)
        seen.add(n)
        carve_macro(grid, width, n)
        carve_macro(grid, width, (i, j), n)
        stack.append(n)
    for i in range(rows):
        for j in range(cols):
            for n in ((i + 1, j), (i, j + 1)):
                if n[0] < rows and n[1] < cols:
                    links.append(((i, j), n))
    for a, b in links:
        if rng.random() < 0.12:
            carve_macro(grid, width, a, b)
    count = rng.randint(6, min(30, rows * cols // 5))
    goals = random_goals(rng, grid, count)
    pulls = Pulls(grid, goals, pick_player(rng, grid, goals), rng)
    pulls.scramble(count * 4, run=0.8)
    return pulls


def make_room(rng: random.Random) -> Pulls:
    height, width = rng.randint(14, MAX_SIDE), rng.randint(14, MAX_SIDE)
    grid = open_room(rng, height, width, rng.choice((0.0, 0.02, 0.05)))
    floor = len(grid.floor_cells())
    count = min(rng.randint(30, MAX_MOVABLE), floor // 5)
    if rng.random() < 0.5:
        goals = scattered_goals(rng, grid, count)
    else:   # a packed block of goals, as in a goal room
        side = 1
        while side * side < count:
            side += 1
        r0 = rng.randint(2, max(2, height - side - 2))
        c0 = rng.randint(2, max(2, width - side - 2))
        block = [grid.cell(r, c) for r in range(r0, r0 + side) for c in range(c0, c0 + side)
                 if grid.inside(r, c) and grid.floor[grid.cell(r, c)]]
        goals = sorted(block[:count])
    pulls = Pulls(grid, goals, pick_player(rng, grid, goals), rng)
    pulls.scramble(len(goals) * 3)
    return pulls


def make_ring(rng: random.Random) -> Pulls:
    width = rng.randint(1, 3)
    rows = rng.randint(6, (MAX_SIDE - 1) // (width + 1))
    cols = rng.randint(6, (MAX_SIDE - 1) // (width + 1))
    grid = macro_grid(rows, cols, width)
    rings = 0
    while 2 * rings + 3 <= min(rows, cols) - 2 and rings < 4:
        k = rings
        ring = ([(k, j) for j in range(k, cols - k)] + [(i, cols - 1 - k) for i in range(k, rows - k)]
                + [(rows - 1 - k, j) for j in range(cols - 1 - k, k - 1, -1)]
                + [(i, k) for i in range(rows - 1 - k, k - 1, -1)])
        carve_macro_path(grid, width, ring)
        if k:   # a gap or two to the ring outside it
            for _ in range(rng.randint(1, 2)):
                side = rng.randrange(4)
                if side == 0:
                    a = (k, rng.randint(k, cols - 1 - k))
                    b = (k - 1, a[1])
                elif side == 1:
                    a = (rng.randint(k, rows - 1 - k), cols - 1 - k)
                    b = (a[0], cols - k)
                elif side == 2:
                    a = (rows - 1 - k, rng.randint(k, cols - 1 - k))
                    b = (rows - k, a[1])
                else:
                    a = (rng.randint(k, rows - 1 - k), k)
                    b = (a[0], k - 1)
                carve_macro(grid, width, a, b)
        rings += 1
    # The middle: one room, joined to the innermost ring.
    k = rings
    middle = [(i, j) for i in range(k, rows - k) for j in range(k, cols - k)]
    if middle:
        r0, c0 = 1 + k * (width + 1), 1 + k * (width + 1)
        r1, c1 = (rows - k) * (width + 1), (cols - k) * (width + 1)
        grid.carve_rect(r0, c0, r1, c1)
        carve_macro(grid, width, (k, k), (k - 1, k))
    grid.keep_largest_area()
    count = rng.randint(8, min(40, len(grid.floor_cells()) // 6))
    goals = random_goals(rng, grid, count)
    pulls = Pulls(grid, goals, pick_player(rng, grid, goals), rng)
    pulls.scramble(count * 4, run=0.85)
    return pulls


def spiral_order(rows: int, cols: int) -> list[tuple[int, int]]:
    """The macro cells from the outer corner inwards, clockwise."""
    top, bottom, left, right = 0, rows - 1, 0, cols - 1
    out = []
    while top <= bottom and left <= right:
        out += [(top, j) for j in range(left, right + 1)]
        out += [(i, right) for i in range(top + 1, bottom + 1)]
        if top < bottom:
            out += [(bottom, j) for j in range(right - 1, left - 1, -1)]
        if left < right:
            out += [(i, left) for i in range(bottom - 1, top, -1)]
        top, bottom, left, right = top + 1, bottom - 1, left + 1, right - 1
    return out


def _dragged_along(rng: random.Random, grid: Grid, start: int, boxes: int,
                   min_pushes: int = 0) -> Pulls:
    """Goals on the cells at the far end of the corridor that begins at start; boxes
    dragged from there back towards its start, the one nearest the player first, until
    min_pushes are made (or every box has moved)."""
    # In a corridor a box dragged to ever smaller distances from the start follows it
    # round every bend (the distance from the far end would not, in the bends of a wide one).
    from_start = distances(grid, [start])
    order = sorted(from_start, key=lambda cell: (-from_start[cell], cell))
    goals = sorted(order[:boxes])
    player = order[boxes + rng.randint(0, 5)]
    pulls = Pulls(grid, goals, player, rng)
    for _ in range(boxes):
        # The boxes the player meets first along the corridor first; one stuck behind
        # another waits for a later turn.
        near = distances(grid, [pulls.player])
        ahead = sorted((b for b in pulls.boxes if b in pulls.goals),
                       key=lambda b: (near.get(b, 1 << 30), b))
        if not any(pulls.drag(box, from_start) != box for box in ahead):
            break
        if min_pushes and sum(ch.isupper() for ch in pulls.moves) >= min_pushes:
            break
    return pulls


def make_spiral(rng: random.Random) -> Pulls:
    width = 2
    rows = rng.randint(6, (MAX_SIDE - 1) // (width + 1))
    cols = rng.randint(6, (MAX_SIDE - 1) // (width + 1))
    grid = macro_grid(rows, cols, width)
    path = spiral_order(rows, cols)
    carve_macro_path(grid, width, path)
    pulls = _dragged_along(rng, grid, grid.cell(1, 1), rng.randint(2, 8))
    pulls.scramble(rng.randint(0, 4))
    return pulls


def make_corridor(rng: random.Random) -> Pulls:
    width = rng.choice((2, 2, 3))
    most = (MAX_SIDE - 1) // (width + 1)
    rows, cols = rng.randint(most - 3, most), rng.randint(most - 3, most)
    grid = macro_grid(rows, cols, width)
    path = []
    for i in range(rows):
        line = [(i, j) for j in range(cols)]
        path += line if i % 2 == 0 else line[::-1]
    carve_macro_path(grid, width, path)
    grid = grid.turned(rng.random() < 0.5, rng.random() < 0.5)
    start = next(i for i in grid.floor_cells())
    pulls = _dragged_along(rng, grid, start, rng.randint(4, width * width + 2), min_pushes=1000)
    if sum(ch.isupper() for ch in pulls.moves) < 1000:
        raise RuntimeError("the corridor's boxes were not dragged 1,000 pushes")
    return pulls


def _many_movable(rng: random.Random, count: int) -> Pulls:
    """count boxes in an open room, every one movable: scattered goals, then checked."""
    for _ in range(100):
        height, width = rng.randint(24, MAX_SIDE), rng.randint(24, MAX_SIDE)
        grid = open_room(rng, height, width, rng.choice((0.0, 0.01, 0.03)))
        goals = scattered_goals(rng, grid, count)
        if len(goals) < count:
            continue
        pulls = Pulls(grid, goals, pick_player(rng, grid, goals), rng)
        pulls.scramble(count * rng.randint(1, 3))
        if movable_boxes(pulls.rows()) == (count, True):
            return pulls
    raise RuntimeError(f"no level with {count} movable boxes")


def make_box64(rng: random.Random) -> Pulls:
    return _many_movable(rng, MAX_MOVABLE)


def make_box65(rng: random.Random) -> Pulls:
    return _many_movable(rng, MAX_MOVABLE + 1)


def make_ongoal(rng: random.Random) -> Pulls:
    if rng.random() < 0.5:
        grid = rooms_layout(rng, rng.randint(25, MAX_SIDE), rng.randint(25, MAX_SIDE)).cropped()
    else:
        grid = open_room(rng, rng.randint(16, MAX_SIDE), rng.randint(16, MAX_SIDE), 0.03)
    count = min(rng.randint(30, MAX_MOVABLE), len(grid.floor_cells()) // 4)
    goals = random_goals(rng, grid, count)
    pulls = Pulls(grid, goals, pick_player(rng, grid, goals), rng)
    # Only a few boxes leave their goals; when none of those chosen can, any one that can.
    movers = set(rng.sample(goals, rng.randint(1, max(1, count // 8))))
    pulls.scramble(len(movers) * 2, only=movers)
    if not pulls.moves:
        pulls.scramble(1)
    return pulls


def make_solved(rng: random.Random) -> Pulls:
    grid = rooms_layout(rng, rng.randint(10, MAX_SIDE), rng.randint(10, MAX_SIDE)).cropped()
    count = min(rng.randint(1, MAX_MOVABLE), len(grid.floor_cells()) // 3)
    goals = random_goals(rng, grid, count)
    return Pulls(grid, goals, pick_player(rng, grid, goals), rng)


MAKERS = {
    "large": make_large,
    "full50": make_full50,
    "maze": make_maze,
    "room": make_room,
    "ring": make_ring,
    "spiral": make_spiral,
    "corridor": make_corridor,
    "box64": make_box64,
    "box65": make_box65,
    "ongoal": make_ongoal,
    "solved": make_solved,
}
KINDS = tuple(MAKERS)


def generate(kind: str, seed: int) -> StressLevel:
    """The level of this kind and seed; the same pair always gives the same level."""
    if kind not in MAKERS:
        raise ValueError(f"unknown level kind {kind!r} (kinds: {', '.join(KINDS)})")
    # A string seed is hashed the same way on every run and every machine.
    rng = random.Random(f"pushsolve stress {kind} {seed}")
    pulls = MAKERS[kind](rng)
    rows = pulls.rows()
    too_many = len(pulls.boxes) > MAX_MOVABLE and movable_boxes(rows)[0] > MAX_MOVABLE
    return StressLevel(kind, seed, rows, pulls.solution(), MANY_BOXES if too_many else SOLVABLE)


def level_plan(kinds: list[str], seeds: list[int]) -> list[tuple[str, int]]:
    """(kind, seed) for each seed, the kinds taken in turn."""
    return [(kinds[i % len(kinds)], seed) for i, seed in enumerate(seeds)]
