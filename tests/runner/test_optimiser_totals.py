"""Tests of the optimiser's benchmark on a fake solver whose -optimize shortens one level's
solution and loses or crashes on others: the runs it makes, the totals over the levels
solved in every run, the reuse of the run without -optimize and what it refuses."""

import contextlib
import io
import json
import re
import sys
import tempfile
import unittest
from collections import Counter
from pathlib import Path

from test_collection_runner import LINE_LEVEL

import optimiser_totals as ot  # noqa: E402  (found through the path the runner's tests set)

# The level's title says what the fake writes, without -optimize and with it.
FAKE_SOLVER = """\
import os, sys
args = sys.argv[1:]
out = args[args.index("-out") + 1]
mode = open(args[args.index("-in") + 1]).read().splitlines()[0].lstrip("; ")
optimize = args[args.index("-optimize") + 1] if "-optimize" in args else None
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "calls.txt"), "a") as log:
    log.write(repr((mode, optimize)) + "\\n")
if "-optimize" in args and UNKNOWN:
    print("pushsolve: unknown option '-optimize'", file=sys.stderr)
    optimize = None
plain = {"probe": b"R\\n", "long": b"RRurrdLulldRR\\n", "lost": b"RRR\\n", "crash": b"RRR\\n",
         "hard": b""}[mode]
if optimize and mode == "crash":
    sys.exit(3)
with open(out, "wb") as f:
    f.write(plain if not optimize else {"long": b"RRR\\n", "lost": b"", "hard": b""}.get(mode, plain))
"""

MICROBAN = ["long", "lost", "crash", "hard"]
JUNIOR = ["long", "long"]


def row(out, title, name):
    """The cells of a table's row, under the heading line that starts with `title`."""
    table = out.split(title + ":", 1)[1]
    line = next(line for line in table.splitlines() if line.startswith(name + "  "))
    return re.split(r"\s{2,}", line[len(name):].strip())


class OptimiserTotalsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.levels = self.dir / "levels"
        self.levels.mkdir()
        for stem, modes in (("microban", MICROBAN), ("sokoban_jr1", JUNIOR)):
            (self.levels / f"{stem}.txt").write_text(
                "".join(f"; {m}\n" + "\n".join(LINE_LEVEL) + "\n\n" for m in modes))
        self.solver = self.fake_solver("fake_solver", unknown=False)
        self.out = self.dir / "runs"

    def tearDown(self):
        self.tmp.cleanup()

    def fake_solver(self, name, unknown):
        path = self.dir / name
        path.write_text(f"#!{sys.executable}\nUNKNOWN = {unknown}\n" + FAKE_SOLVER)
        path.chmod(0o755)
        return path

    def bench(self, *more, solver=None):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = ot.main(["--out", self.out, "--levels-dir", self.levels, "--jobs", "2",
                            "--time", "1", "--solver", solver or self.solver,
                            "--collections", "microban,sokoban_jr1", *more])
        return code, out.getvalue(), err.getvalue()

    def calls(self):
        path = self.dir / "calls.txt"
        calls = [eval(line) for line in path.read_text().splitlines()] if path.exists() else []
        return [call for call in calls if call[0] != "probe"]

    def test_totals_are_over_the_levels_solved_in_every_run(self):
        code, out, err = self.bench()
        self.assertEqual(code, 1, err)  # -optimize crashed on a level: a solver fault
        heads = ["without -optimize", "-optimize pushes", "-optimize moves"]
        self.assertIn("Microban I: 4 levels, 1 s a level; totals over the 1 levels solved in "
                      "every run\n", out)
        self.assertEqual(re.split(r"\s{2,}", out.split("every run\n", 1)[1].splitlines()[0].strip()),
                         heads)
        self.assertEqual(row(out, "Microban I", "solved"), ["3", "1", "1"])
        # "long" alone: 13 moves, 5 pushes before; RRR after.
        self.assertEqual(row(out, "Microban I", "moves"), ["13", "3 (-76.9%)", "3 (-76.9%)"])
        self.assertEqual(row(out, "Microban I", "pushes"), ["5", "3 (-40.0%)", "3 (-40.0%)"])
        self.assertEqual(row(out, "Microban I", "better, worse"), ["1, 0", "1, 0"])
        self.assertEqual(row(out, "Microban I", "faults"), ["0", "1", "1"])
        self.assertIn("-optimize moves did not solve 2 level(s) solved without it: 2, 3", out)
        self.assertEqual(row(out, "Sokoban Jr 1", "moves"), ["26", "6 (-76.9%)", "6 (-76.9%)"])
        self.assertNotIn("faults", out.split("Sokoban Jr 1:", 1)[1].split("All of them")[0])
        self.assertIn("All of them: 6 levels, 1 s a level; totals over the 3 levels", out)
        self.assertEqual(row(out, "All of them", "pushes"), ["15", "9 (-40.0%)", "9 (-40.0%)"])
        self.assertIn("solved without it: microban 2, microban 3", out)
        # Each run once, every level of it, through the runner into its own file.
        self.assertEqual(Counter(self.calls()), Counter(
            (m, o) for m in MICROBAN + JUNIOR for o in (None, "pushes", "moves")))
        data = json.loads((self.out / "microban-optimize-pushes.json").read_text())
        self.assertEqual(data["settings"]["solver_args"], ["-optimize", "pushes"])
        self.assertEqual([x["status"] for x in data["levels"]],
                         ["solved", "no solution", "crashed", "no solution"])
        self.assertTrue((self.out / "sokoban_jr1-plain.log").read_text().startswith("2 levels"))

    def test_reuse_takes_the_run_without_optimize_from_its_file(self):
        self.bench("--optimize", "none")
        self.assertEqual({o for _, o in self.calls()}, {None})
        before = (self.out / "microban-plain.json").read_text()
        (self.dir / "calls.txt").unlink()
        code, out, err = self.bench("--reuse", "--optimize", "moves")
        self.assertEqual(code, 1, err)
        self.assertIn("microban-plain.json: reused\n", out)
        self.assertEqual(Counter(self.calls()), Counter((m, "moves") for m in MICROBAN + JUNIOR))
        self.assertEqual((self.out / "microban-plain.json").read_text(), before)
        self.assertEqual(row(out, "Microban I", "moves"), ["13", "3 (-76.9%)"])
        self.assertFalse((self.out / "microban-optimize-pushes.json").exists())

    def test_reuse_runs_again_what_is_missing_and_refuses_another_run(self):
        self.bench("--optimize", "none")
        plain = self.out / "microban-plain.json"
        data = json.loads(plain.read_text())
        interrupted = dict(data, levels=data["levels"][:2])
        cases = [
            ("a file of fewer levels is run again", interrupted, (), 0,
             "holds 2 of 4 levels, running it again"),
            ("another time limit", data, ("--time", "2"), 2, "time limit 1, not 2"),
            ("made with -optimize", dict(data, settings=dict(data["settings"],
                                                             solver_args=["-optimize", "moves"])),
             (), 2, "solver arguments ['-optimize', 'moves'], not []"),
        ]
        for name, content, more, expected, said in cases:
            with self.subTest(name):
                plain.write_text(json.dumps(content))
                (self.dir / "calls.txt").unlink(missing_ok=True)
                code, out, err = self.bench("--reuse", "--optimize", "none", *more)
                self.assertEqual(code, expected, err)
                self.assertIn(said, out + err)
                ran = {m for m, _ in self.calls()}
                self.assertEqual(ran, set(MICROBAN) if expected == 0 else set())

    def test_a_solver_that_does_not_take_optimize_is_refused_before_any_run(self):
        unknown = self.fake_solver("old_solver", unknown=True)
        code, out, err = self.bench(solver=unknown)
        self.assertEqual(code, 2)
        self.assertIn("does not take -optimize pushes: pushsolve: unknown option", err)
        self.assertEqual(self.calls(), [])
        self.assertFalse(self.out.exists())

    def test_usage_errors(self):
        cases = [("--optimize", "fewest"), ("--optimize", "pushes,pushes"),
                 ("--collections", "microban5"), ("--time", "0")]
        for args in cases:
            with self.subTest(args), self.assertRaises(SystemExit) as stop:
                self.bench(*args)
            self.assertEqual(stop.exception.code, 2)
        # Collections that are not there are said at once, with what to pass instead.
        (self.levels / "sokoban_jr1.txt").unlink()
        code, _, err = self.bench()
        self.assertEqual(code, 2)
        self.assertIn(f"the collections are read from {self.levels}, and sokoban_jr1.txt is not "
                      "there: give --levels-dir FOLDER", err)
        self.levels = self.dir / "nowhere"
        code, _, err = self.bench()
        self.assertEqual(code, 2)
        self.assertIn(f"read from {self.levels}, which does not exist, and microban.txt, "
                      "sokoban_jr1.txt are not there", err)
        self.assertEqual(self.calls(), [])


if __name__ == "__main__":
    unittest.main()
