"""Tests of the plot command: its comparison table and warnings, the pictures it writes, and
a clear refusal when matplotlib cannot be imported."""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from test_collection_runner import SOURCE_DIR, run_main

import result_files  # noqa: E402  (found through the path the runner's tests set)
from result_files import NO_SOLUTION, SOLVED, Result

RUNNER = SOURCE_DIR / "bench" / "collection_runner.py"
SETTINGS = {"time": 10, "solver": "pushsolve", "solver_sha256": "s", "collection": "five.txt",
            "collection_sha256": "c", "collection_levels": 5, "selection": None,
            "shard": None}


def results(times):
    """Levels 1.. with these seconds; None: not solved in the 10 s."""
    return [Result(n, f"L{n}", NO_SOLUTION, seconds=10.0) if t is None
            else Result(n, f"L{n}", SOLVED, seconds=t, moves=4, pushes=2)
            for n, t in enumerate(times, 1)]


# Level 1 is solved by the first run alone, level 4 by the second alone.
FIRST = results([0.5, 0.2, 1.0, None, None])
SECOND = results([None, 0.1, 0.3, 2.0, None])
TABLE = ("time limit 10 s per level\n"
         "run     solved  only  seconds total  median\n"
         "first   3 of 5     1          21.70    1.00\n"
         "second  3 of 5     1          22.40    2.00\n")


def python_with_matplotlib():
    for python in (sys.executable, "/usr/bin/python3"):
        if os.access(python, os.X_OK) and subprocess.run(
                [python, "-c", "import matplotlib"], stderr=subprocess.DEVNULL).returncode == 0:
            return python
    return None


PLOT_PYTHON = python_with_matplotlib()


class PlotTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.first = self.write("first.csv", FIRST)
        self.second = self.write("second.json", SECOND)
        # A package of that name that fails to import, as a missing one does.
        shadow = self.dir / "shadow" / "matplotlib"
        shadow.mkdir(parents=True)
        (shadow / "__init__.py").write_text("raise ModuleNotFoundError(\"No module named "
                                            "'matplotlib'\", name='matplotlib')\n")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, rows, **settings):
        path = self.dir / name
        settings = dict(SETTINGS, **settings)
        if name.endswith(".csv"):
            result_files.write_csv(path, rows, settings)
        else:
            result_files.write_json(path, rows, result_files.summarise(rows), settings)
        return path

    def plot(self, python, *args, env=None):
        return subprocess.run([python, str(RUNNER), "plot", *map(str, args)], text=True,
                              capture_output=True, env=dict(os.environ, **(env or {})))

    def without_matplotlib(self, **env):
        return dict(PYTHONPATH=str(self.dir / "shadow"), **env)

    def test_table_of_solved_only_total_and_median(self):
        self.assertEqual(run_main("plot", self.first, self.second), (0, TABLE))
        code, out = run_main("plot", self.second, self.first, "--label", "B", "--label", "A")
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines()[2:], ["B    3 of 5     1          22.40    2.00",
                                                "A    3 of 5     1          21.70    1.00"])

    def test_runs_that_do_not_compare_level_by_level(self):
        old = self.dir / "old.csv"  # a file from before the runner recorded its settings
        with open(old, "w") as f:
            f.write("level,title,status,detail,seconds,moves,pushes\n"
                    "1,L1,solved,,0.4,4,2\n4,L4,solved,,0.3,4,2\n")
        renamed = self.dir / "renamed.csv"
        renamed.write_text(old.read_text().replace("L4", "other"))
        cases = [
            ("another collection", self.write("other.csv", SECOND, collection_sha256="d"),
             "different collections", "-"),
            ("titles differ where the collection is not recorded", renamed,
             "different collections", "-"),
            ("same titles, collection not recorded", old, "old unknown limit", "1"),
            ("another time limit", self.write("long.csv", SECOND, time=60),
             "first 10 s, ", "1"),
            ("fewer levels", self.write("fewer.csv", SECOND[:4]), "tried different levels",
             "1"),
        ]
        for what, other, warning, only in cases:
            with self.subTest(what):
                code, out = run_main("plot", self.first, other)
                self.assertEqual(code, 0)
                self.assertIn(warning, out)
                self.assertTrue(out.startswith("warning: "))
                self.assertEqual(out.splitlines()[-1].split()[4], only)

    def test_usage_errors(self):
        for args in (["--label", "one"], ["-o", self.dir / "runs.jpg"]):
            with self.subTest(args=args), self.assertRaises(SystemExit) as stop:
                run_main("plot", self.first, self.second, *args)
            self.assertEqual(stop.exception.code, 2)
        self.assertEqual(run_main("plot", self.first, self.dir / "none.csv")[0], 2)

    @unittest.skipIf(PLOT_PYTHON is None, "no interpreter here can import matplotlib")
    def test_png_and_svg_pictures(self):
        for name, start in (("runs.png", b"\x89PNG\r\n\x1a\n"), ("runs.svg", b"<?xml")):
            with self.subTest(name):
                picture = self.dir / name
                done = self.plot(PLOT_PYTHON, self.first, self.second, "-o", picture)
                self.assertEqual((done.returncode, done.stdout), (0, TABLE + f"wrote {picture}\n"))
                data = picture.read_bytes()
                self.assertTrue(data.startswith(start))
                self.assertGreater(len(data), 5000)
        # The SVG keeps its text as text: the title, axes and legend can be read there.
        svg = (self.dir / "runs.svg").read_text()
        for text in ("first (3 solved)", "second (3 solved)", "time limit 10 s",
                     "levels solved", "seconds per level (log scale)", "five.txt, 10 s limit"):
            self.assertIn(text, svg)

    @unittest.skipIf(PLOT_PYTHON is None, "no interpreter here can import matplotlib")
    def test_each_line_is_the_runs_sorted_times_on_a_log_axis(self):
        # The figure as it is saved: its scale, its lines' points, the limit line.
        script = (
            "import json, sys\n"
            "import matplotlib.figure\n"
            "def save(figure, path):\n"
            "    axes = figure.axes[0]\n"
            "    lines = {l.get_label(): [list(map(float, l.get_xdata())),\n"
            "                             list(map(float, l.get_ydata()))]\n"
            "             for l in axes.get_lines()}\n"
            "    print(json.dumps([axes.get_yscale(), lines]))\n"
            "matplotlib.figure.Figure.savefig = save\n"
            f"sys.path.insert(0, {str(RUNNER.parent)!r})\n"
            "import collection_runner\n"
            "collection_runner.main(sys.argv[1:])\n")
        done = subprocess.run([PLOT_PYTHON, "-c", script, "plot", self.first, self.second,
                               "-o", self.dir / "runs.png"], text=True, capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        scale, lines = json.loads(done.stdout.splitlines()[-2])
        self.assertEqual(scale, "log")
        self.assertEqual(lines["first (3 solved)"], [[1, 2, 3], [0.2, 0.5, 1.0]])
        self.assertEqual(lines["second (3 solved)"], [[1, 2, 3], [0.1, 0.3, 2.0]])
        self.assertEqual(lines["time limit 10 s"][1], [10, 10])

    def test_missing_matplotlib_is_a_message_not_a_traceback(self):
        picture = self.dir / "runs.png"
        for env in ({}, {"PUSHSOLVE_PLOT_PYTHON": ""}):
            with self.subTest(env=env):
                done = self.plot(sys.executable, self.first, self.second, "-o", picture,
                                 env=self.without_matplotlib(**env))
                self.assertEqual(done.returncode, 2)
                self.assertIn("apt-get install python3-matplotlib", done.stderr)
                self.assertIn("pip install matplotlib", done.stderr)
                self.assertNotIn("Traceback", done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertFalse(picture.exists())
        # The table alone needs no matplotlib.
        done = self.plot(sys.executable, self.first, self.second, env=self.without_matplotlib())
        self.assertEqual((done.returncode, done.stdout), (0, TABLE))

    @unittest.skipIf(PLOT_PYTHON is None, "no interpreter here can import matplotlib")
    def test_an_interpreter_without_matplotlib_draws_with_one_that_has_it(self):
        # The other interpreter as the system's Python: one that sees matplotlib.
        system_python = self.dir / "system_python"
        system_python.write_text(f"#!/bin/sh\nunset PYTHONPATH\nexec {PLOT_PYTHON} \"$@\"\n")
        system_python.chmod(0o755)
        picture = self.dir / "runs.png"
        done = self.plot(sys.executable, self.first, self.second, "-o", picture,
                         env=self.without_matplotlib(PUSHSOLVE_PLOT_PYTHON=str(system_python)))
        self.assertEqual((done.returncode, done.stdout), (0, TABLE + f"wrote {picture}\n"))
        self.assertIn(f"drawing with {system_python}", done.stderr)
        self.assertTrue(picture.read_bytes().startswith(b"\x89PNG"))


if __name__ == "__main__":
    unittest.main()
