"""The solutions file of pushsolve -level all and the runner's check of it, level by level;
the solver's numbering of a collection's levels against the runner's."""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("PUSHSOLVE_SOURCE_DIR") or Path(__file__).resolve().parents[2])
sys.path.insert(0, str(SOURCE_DIR / "bench"))
sys.path.insert(0, str(Path(__file__).resolve().parent))

import collection_runner as cr  # noqa: E402
import sokoban_levels as sl  # noqa: E402
from test_collection_runner import LINE_END_CASES, SHARED_LEVELS  # noqa: E402

ONE_PUSH = ["#####", "#@$.#", "#####"]
TWO_PUSHES = ["######", "#@$ .#", "######"]
STUCK = ["#####", "#@ .#", "#$  #", "#####"]

COLLECTION = ("; Three levels\n\n; one\n" + "\n".join(ONE_PUSH) + "\n\n; two\n"
              + "\n".join(TWO_PUSHES) + "\n\n; stuck\n" + "\n".join(STUCK) + "\n")


def entry(title, rows, after):
    return "\n" + title + "\n" + "\n".join(rows) + "\n\n" + after


def solutions(*entries):
    return sl.SOLUTIONS_FILE_MARK + "\nSolved: some\n" + "".join(entries)


GOOD = [entry("one", ONE_PUSH, "Solution (1/1)\nR\n"),
        entry("two", TWO_PUSHES, "Solution (2/2)\nRR\n"),
        entry("stuck", STUCK, "Not solved: no solution exists: the searches proved it\n")]


def run_main(*args):
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
        code = cr.main([str(a) for a in args])
    return code, out.getvalue()


class CheckSolutionsFileTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.collection = self.dir / "levels.txt"
        self.collection.write_text(COLLECTION)

    def tearDown(self):
        self.tmp.cleanup()

    def check(self, text, *more):
        path = self.dir / "sols.sok"
        path.write_text(text)
        return run_main("check", self.collection, path, *more)

    def test_each_level_is_solved_not_solved_or_wrong(self):
        cases = [
            ("as written", GOOD, 0,
             ["level 1 (one): solved, 1 move, 1 push, 1 box line, 1 box change, "
              "1 pushing session, 1 player line\n",
              "level 2 (two): solved, 2 moves, 2 pushes, 1 box line, 1 box change, "
              "1 pushing session, 1 player line\n",
              "level 3 (stuck): not solved: no solution exists",
              "3 levels: 2 solved, 1 not solved, 0 wrong; solved levels in all: 3 moves, "
              "3 pushes, 2 box lines, 2 box changes, 2 pushing sessions, 2 player lines\n"]),
            ("a move edited", [GOOD[0], entry("two", TWO_PUSHES, "Solution (2/2)\nRr\n"), GOOD[2]],
             1, ["level 2 (two): WRONG: move 2 'r' at row 2 column 3: walks into a box",
                 "1 wrong"]),
            ("moves wrapped over lines", [GOOD[0], entry("two", TWO_PUSHES, "Solution\nR\nR\n"),
                                          GOOD[2]], 0, ["level 2 (two): solved, 2 moves"]),
            ("a second solution that fails",
             [entry("one", ONE_PUSH, "Solution (1/1)\nR\n\nSolution (1/0)\nr\n"), *GOOD[1:]], 1,
             ["level 1 (one): WRONG: move 1 'r'"]),
            ("a board that is not the collection's",
             [GOOD[0], entry("two", ["######", "#@ $.#", "######"], "Solution (1/1)\nR\n"),
              GOOD[2]], 1, ["level 2 (two): WRONG: its board"]),
            # A line of other text ends the moves; when those do not solve, the line is named.
            ("no moves under the title",
             [GOOD[0], entry("two", TWO_PUSHES, "Solution (2/2)\nRR x\n"), GOOD[2]], 1,
             ["level 2 (two): WRONG: ",
              "(a Solution section's moves end before line 18, 'RR x', which is no moves)"]),
            ("a note right after the moves",
             [GOOD[0], entry("two", TWO_PUSHES, "Solution (2/2)\nR\nR\nTime: 0.5 s\n"), GOOD[2]], 0,
             ["level 2 (two): solved, 2 moves"]),
            ("a level left out", GOOD[:2], 1, ["level 3 (stuck): WRONG: not in the solutions file"]),
            # Levels are found by their boards, wherever the file holds them.
            ("levels out of order", [GOOD[2], GOOD[0], GOOD[1]], 0,
             ["level 1 (one): solved", "level 2 (two): solved", "level 3 (stuck): not solved",
              "checked 3 levels: 2 solved, 1 not solved, 0 wrong"]),
            ("blanks after the rows",
             [GOOD[0], entry("two", [row + "  " for row in TWO_PUSHES], "Solution (2/2)\nRR\n"),
              GOOD[2]], 0, ["level 2 (two): solved"]),
            ("a level the collection does not hold",
             GOOD + [entry("other", ["######", "#@ $.#", "######"], "Solution (1/1)\nR\n")], 0,
             ["the solutions file holds 4 levels, 1 of them for no level of the collection"]),
            ("a level twice", GOOD + [GOOD[0]], 0,
             ["the solutions file holds 4 levels, 1 of them for no level of the collection"]),
            ("an unsolved level without a note", [GOOD[0], GOOD[1], entry("stuck", STUCK, "")], 0,
             ["level 3 (stuck): not solved: no solution given"]),
        ]
        for name, entries, expected, said in cases:
            with self.subTest(name):
                code, out = self.check(solutions(*entries))
                self.assertEqual(code, expected, out)
                for text in said:
                    self.assertIn(text, out)

    def test_levels_selects_the_levels_checked(self):
        text = solutions(GOOD[0], entry("two", TWO_PUSHES, "Solution (1/0)\nr\n"), GOOD[2])
        self.assertEqual(self.check(text, "--levels", "1,3")[0], 0)
        code, out = self.check(text, "--levels", "2")
        self.assertEqual(code, 1)
        self.assertNotIn("level 1", out)
        # A run of some levels writes those alone: each entry is found by its board.
        selected = solutions(GOOD[0], GOOD[2])
        code, out = self.check(selected, "--levels", "1,3")
        self.assertEqual(code, 0, out)
        self.assertIn("level 3 (stuck): not solved: no solution exists", out)
        code, out = self.check(selected)
        self.assertEqual(code, 1, out)
        self.assertIn("level 2 (two): WRONG: not in the solutions file", out)

    def test_a_solutions_file_is_read_back_as_written(self):
        levels = sl.read_solutions_file(solutions(*GOOD))
        self.assertEqual([(l.title, l.rows, l.solutions, l.note) for l in levels],
                         [("one", ONE_PUSH, ["R"], None), ("two", TWO_PUSHES, ["RR"], None),
                          ("stuck", STUCK, [], "no solution exists: the searches proved it")])
        self.assertFalse(sl.is_solutions_file("RRR\n"))


SOLVER = os.environ.get("PUSHSOLVE_BINARY")


@unittest.skipUnless(SOLVER and Path(SOLVER).is_file(), "PUSHSOLVE_BINARY not set or not built")
class SolverLevelsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def solve_all(self, collection, time_limit):
        out = self.dir / "sols.sok"
        out.unlink(missing_ok=True)
        subprocess.run([SOLVER, "-in", collection, "-out", out, "-level", "all",
                        "-time", str(time_limit)], check=True, capture_output=True)
        return out

    def test_level_all_on_the_sample_is_verified_level_by_level(self):
        # The README's command, with the runner's check on the two files.
        sample = SOURCE_DIR / "examples" / "microban_sample.txt"
        out = self.solve_all(sample, 10)
        code, said = run_main("check", sample, out)
        self.assertEqual(code, 0, said)
        count = len(sl.split_collection(sl.read_text(sample)))
        self.assertEqual(said.count(": solved, "), count, said)
        self.assertIn(f"checked {count} levels: {count} solved, 0 not solved, 0 wrong", said)
        self.assertEqual(run_main("--check-solution", sample, out), (code, said))

    def test_the_solver_numbers_and_names_levels_as_the_runner_does(self):
        # Notes, comment and plain titles, Title: lines after and before boards, a note
        # between levels, CR LF line ends, a level without a line end.
        fixtures = {
            "notes and titles": (
                "Collection: Fixture\nAuthor: A. Person\n:: for a person\n\n"
                "Level one\n#####\n#@$.#\n#####\n\n; second\n #####\n #.$@#\n #####\n"
                "A plain note after it\n\n#######\n#@ $ .#\n#######\nTitle: Third\n"
                "Author: nobody\nComment:\nhard\nComment-End:\n\n#####\n#@$.#\n#####\n"),
            "titles before boards": (
                "Title: Alpha\n#####\n#@$.#\n#####\n\nTitle: Beta\nTitle: Beta again\n"
                "#####\n#.$@#\n#####\n"),
            "CR LF, no line end at the end": (
                "; A\r\n#####\r\n#@$.#\r\n#####\r\n\r\n; B\r\n#####\r\n#.$@#\r\n#####"),
            "a title that reads as a board line": "Title: ###\n#####\n#@$.#\n#####\n",
        }
        fixtures.update({name: text for name, text, _, _ in LINE_END_CASES})
        for path in sorted(SHARED_LEVELS.glob("*.txt")):
            if path.stat().st_size < 30_000:  # the larger ones take seconds each
                fixtures[path.name] = sl.read_text(path)
        for name, text in fixtures.items():
            with self.subTest(name):
                collection = self.dir / "collection.txt"
                collection.write_bytes(text.encode("utf-8"))
                expected = [(l.title, l.rows) for l in sl.split_collection(text)]
                out = self.dir / "sols.sok"
                out.unlink(missing_ok=True)
                subprocess.run([SOLVER, "-in", collection, "-out", out, "-level", "all",
                                "-time", "-1"], capture_output=True)
                if not expected:
                    self.assertFalse(out.exists())
                    continue
                written = sl.read_solutions_file(sl.read_text(out))
                self.assertEqual([(l.title, l.rows) for l in written], expected)

    def test_level_n_is_the_runners_level_n(self):
        collection = self.dir / "levels.txt"
        collection.write_text(COLLECTION)
        solution = self.dir / "sol.txt"
        for number, solvable in ((1, True), (2, True), (3, False)):
            with self.subTest(number):
                subprocess.run([SOLVER, "-in", collection, "-out", solution, "-level",
                                str(number), "-time", "10"], check=True, capture_output=True)
                code, said = run_main("check", collection, solution, "--levels", number)
                self.assertEqual(code == 0, solvable, said)
                # The other level's solution does not solve it: the numbers are not shifted.
                if solvable:
                    other = 3 - number
                    self.assertNotEqual(run_main("check", collection, solution, "--levels",
                                                 other)[0], 0)


if __name__ == "__main__":
    unittest.main()
