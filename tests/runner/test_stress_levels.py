"""Tests of the stress levels: levels valid and solved by their own solutions, the same
level for the same seed."""

import hashlib
import os
import subprocess
import sys
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("PUSHSOLVE_SOURCE_DIR") or Path(__file__).resolve().parents[2])
sys.path.insert(0, str(SOURCE_DIR / "bench"))

import sokoban_levels as sl  # noqa: E402
import stress_levels as st  # noqa: E402

SEEDS = (0, 1, 2)
_made = {}


def made(kind, seed):
    """generate(kind, seed), made once for all the tests here."""
    if (kind, seed) not in _made:
        _made[kind, seed] = st.generate(kind, seed)
    return _made[kind, seed]


def player_area_touches_the_edge(rows):
    """Whether the player can walk (through boxes) onto the outer ring or off the text."""
    height, width = len(rows), max(len(row) for row in rows)
    board = sl.Board.from_rows(rows)
    seen, queue = {board.player}, [board.player]
    for r, c in queue:
        if r in (0, height - 1) or c in (0, width - 1):
            return True
        for dr, dc in sl.STEPS.values():
            n = (r + dr, c + dc)
            if n not in seen and n not in board.walls:
                seen.add(n)
                queue.append(n)
    return False


class GeneratedLevelTest(unittest.TestCase):
    def test_every_kind_gives_a_closed_valid_level_that_its_solution_solves(self):
        for kind in st.KINDS:
            for seed in SEEDS:
                with self.subTest(kind=kind, seed=seed):
                    level = made(kind, seed)
                    text = level.text()
                    self.assertLessEqual(len(text.encode("ascii")), st.MAX_BYTES)
                    self.assertLessEqual(len(level.rows), 50)
                    self.assertLessEqual(max(len(row) for row in level.rows), 50)
                    # Read back as the solver and the runner read a level file.
                    read = sl.split_collection(text)
                    self.assertEqual([(l.title, l.rows) for l in read],
                                     [(f"stress {kind} {seed}", level.rows)])
                    board = sl.Board.from_rows(level.rows)   # exactly one player
                    self.assertGreater(len(board.boxes), 0)
                    self.assertEqual(len(board.boxes), len(board.goals))
                    self.assertFalse(player_area_touches_the_edge(level.rows))
                    result = sl.replay(level.rows, level.solution)
                    self.assertTrue(result.ok, result.reason)
                    movable, sound = st.movable_boxes(level.rows)
                    self.assertTrue(sound)
                    if kind == "box65":
                        self.assertEqual((movable, level.expect), (65, st.MANY_BOXES))
                    else:
                        self.assertLessEqual(movable, 64)
                        self.assertEqual(level.expect, st.SOLVABLE)
                    if kind == "box64":
                        self.assertEqual(movable, 64)

    def test_kinds_have_their_shapes(self):
        for seed in SEEDS:
            with self.subTest(seed=seed):
                corridor = made("corridor", seed)
                self.assertGreaterEqual(corridor.pushes, 1000)
                full = made("full50", seed)
                self.assertEqual((len(full.rows), {len(row) for row in full.rows}), (50, {50}))
                # The floor reaches the first and last rows and columns inside the frame.
                columns = ["".join(row[c] for row in full.rows) for c in (1, 48)]
                for line in [full.rows[1], full.rows[48]] + columns:
                    self.assertNotEqual(set(line), {"#"})
                solved = made("solved", seed)
                board = sl.Board.from_rows(solved.rows)
                self.assertEqual((board.boxes <= board.goals, solved.solution), (True, ""))
                ongoal = sl.Board.from_rows(made("ongoal", seed).rows)
                on = len(ongoal.boxes & ongoal.goals)
                self.assertGreaterEqual(on, len(ongoal.boxes) * 3 // 4)
                self.assertLess(on, len(ongoal.boxes))
                for kind in ("large", "maze", "room", "ring", "spiral", "box64"):
                    board = sl.Board.from_rows(made(kind, seed).rows)
                    self.assertTrue(board.boxes - board.goals, kind)

    def test_a_level_is_a_function_of_kind_and_seed(self):
        pairs = [(kind, seed) for kind in st.KINDS for seed in (0, 1)]
        # Seeds and kinds give different levels.
        self.assertEqual(len({tuple(made(k, s).rows) for k in st.KINDS for s in SEEDS}),
                         len(st.KINDS) * len(SEEDS))
        # Another interpreter, whose string hashing differs from this one's, makes the same.
        script = ("import hashlib, sys; sys.path.insert(0, sys.argv[1]); import stress_levels as st; "
                  "levels = [st.generate(k, s) for k in st.KINDS for s in (0, 1)]; "
                  "print(hashlib.sha256(repr([(l.rows, l.solution) for l in levels]).encode())"
                  ".hexdigest())")
        here = hashlib.sha256(repr([(made(k, s).rows, made(k, s).solution)
                                    for k, s in pairs]).encode()).hexdigest()
        hash_seed = "2" if os.environ.get("PYTHONHASHSEED") == "1" else "1"
        out = subprocess.run([sys.executable, "-c", script, str(SOURCE_DIR / "bench")],
                             capture_output=True, text=True, check=True,
                             env=dict(os.environ, PYTHONHASHSEED=hash_seed))
        self.assertEqual(out.stdout.strip(), here)

    def test_movable_boxes_as_the_reader_counts_them(self):
        cases = [
            ("open boxes", ["#######", "#@$ . #", "# $ . #", "#######"], (2, True)),
            ("frozen in a corner on its goal", ["#####", "#*  #", "# @ #", "#####"], (0, True)),
            ("frozen in a corner off goal", ["#####", "#$ .#", "# @ #", "#####"], (0, False)),
            ("frozen on its goal once the box before it has gone",
             ["######", "#*#  #", "# $.@#", "######"], (1, True)),
            ("a goal no box can be pushed onto keeps its box",
             ["#####", "# * #", "# @ #", "#####"], (0, True)),
            ("pushable once another box has gone",
             ["########", "#@$    #", "###### #", "#  $ . #", "#   .  #", "########"], (2, True)),
            ("two boxes that hold each other off goal",
             ["######", "#$$ .#", "#@  .#", "######"], (0, False)),
        ]
        for name, rows, expected in cases:
            with self.subTest(name):
                self.assertEqual(st.movable_boxes(rows), expected)

    def test_plan_takes_the_kinds_in_turn(self):
        self.assertEqual(st.level_plan(["maze", "ring"], [5, 6, 7]),
                         [("maze", 5), ("ring", 6), ("maze", 7)])
        with self.assertRaises(ValueError):
            st.generate("nope", 1)


if __name__ == "__main__":
    unittest.main()
