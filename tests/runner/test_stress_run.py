"""Tests of the stress run: verdicts, lateness, peak memory, failures and exit codes, with
fake solvers that act by the level they are given."""

import contextlib
import io
import json
import os
import sys
import tempfile
import time
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("PUSHSOLVE_SOURCE_DIR") or Path(__file__).resolve().parents[2])
sys.path.insert(0, str(SOURCE_DIR / "bench"))

import sokoban_levels as sl  # noqa: E402
import stress_levels as st  # noqa: E402
import stress_run as sr  # noqa: E402


# A solver that acts by the level it is given: modes.json beside it maps "KIND SEED" to a
# mode; "good" writes the generator's own solution.
FAKE_SOLVER = """\
import json, os, resource, signal, subprocess, sys, time
sys.path.insert(0, {bench!r})
import stress_levels as st
args = sys.argv[1:]
out = args[args.index("-out") + 1]
limit = int(args[args.index("-time") + 1])
title = open(args[args.index("-in") + 1]).read().splitlines()[0]
_, _, kind, seed = title.split()
here = os.path.dirname(os.path.abspath(__file__))
mode = json.load(open(os.path.join(here, "modes.json")))[kind + " " + seed]

def write(data):
    with open(out, "wb") as f:
        f.write(data)

def solution():
    return st.generate(kind, int(seed)).solution

if mode == "good":
    write(solution().encode() + b"\\n")
elif mode == "empty":
    write(b"")
elif mode == "garbage":
    write(b"RRQ\\n")
elif mode == "wrong":
    moves = solution()
    last = max(i for i, ch in enumerate(moves) if ch.isupper())
    write(moves[:last].encode() + b"\\n")
elif mode == "segfault":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    os.kill(os.getpid(), signal.SIGSEGV)
elif mode == "asan":
    print("==77==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1", file=sys.stderr)
    sys.exit(1)
elif mode == "ubsan":
    write(solution().encode() + b"\\n")
    print("src/board/level.cpp:10:5: runtime error: signed integer overflow", file=sys.stderr)
elif mode == "late":
    time.sleep(limit + 0.8)
    write(b"")
elif mode == "hang":
    child = subprocess.Popen(["sleep", "60"])
    with open(os.path.join(here, "child.pid"), "w") as f:
        f.write(str(child.pid))
    time.sleep(60)
elif mode == "memory":
    block = b"x" * (300 << 20)
    write(b"")
elif mode == "silent":
    pass
"""


def child_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return True


def run_main(*args):
    out, err = io.StringIO(), io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        try:
            code = sr.main([str(a) for a in args])
        except SystemExit as stop:   # argparse's usage errors
            code = stop.code
    return code, out.getvalue()


class StressRunTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.solver = self.dir / "fake_solver"
        self.solver.write_text(f"#!{sys.executable}\n"
                               + FAKE_SOLVER.format(bench=str(SOURCE_DIR / "bench")))
        self.solver.chmod(0o755)

    def tearDown(self):
        self.tmp.cleanup()

    def modes(self, table):
        (self.dir / "modes.json").write_text(json.dumps(
            {f"{kind} {seed}": mode for (kind, seed), mode in table.items()}))

    def test_verdicts_lateness_memory_and_failures(self):
        # (kind, seed): mode, verdict, whether the level fails, a word of the detail
        cases = {
            ("maze", 1): ("good", sr.SOLVED, False, ""),
            ("solved", 2): ("empty", sr.SOLVED, False, ""),   # no moves solve a solved level
            ("large", 3): ("empty", "no solution", False, ""),
            ("maze", 4): ("garbage", sr.GARBAGE, True, "b'Q' at offset 2"),
            ("ongoal", 5): ("wrong", sr.REPLAY_FAILED, True, "off goal"),
            ("maze", 6): ("segfault", sr.CRASHED, True, "SIGSEGV"),
            ("maze", 7): ("asan", sr.CRASHED, True, "exit code 1: ==77==ERROR: AddressSanitizer"),
            ("maze", 8): ("ubsan", sr.CRASHED, True, "exit code 0: src/board/level.cpp:10:5: "
                                                     "runtime error"),
            ("large", 9): ("late", "no solution", True, ""),
            ("maze", 10): ("hang", sr.TIMEOUT, True, "killed 2 s past the limit"),
            ("maze", 11): ("memory", "no solution", False, ""),
            ("maze", 12): ("silent", sr.NO_OUTPUT, True, ""),
            ("box65", 13): ("good", sr.SOLVED, False, ""),     # beyond the pair's limit
            ("box65", 14): ("empty", "no solution", False, ""),
        }
        self.modes({key: case[0] for key, case in cases.items()})
        started = time.monotonic()
        outcomes = sr.run_all(list(cases), str(self.solver), time_limit=1, late_limit=0.5,
                              grace=2.0, jobs=len(cases), stream=io.StringIO())
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual([(o.kind, o.seed) for o in outcomes], list(cases))
        for out, (mode, status, fails, detail) in zip(outcomes, cases.values()):
            with self.subTest(mode=mode, kind=out.kind, seed=out.seed):
                self.assertEqual(out.status, status, out.detail)
                self.assertEqual(bool(out.failure), fails, out.failure)
                self.assertIn(detail, out.detail)
                if mode == "memory":
                    self.assertGreater(out.memory_kb, 300 << 10)
                else:   # each process's own peak, not the largest of all the children's
                    self.assertLess(out.memory_kb, 200 << 10)
                if mode == "late":
                    self.assertGreater(out.late, 0.7)
                    self.assertIn("past the limit", out.failure)
                elif mode == "hang":
                    self.assertGreater(out.late, 1.9)
                    self.assertLess(out.late, 4)
                else:
                    self.assertLess(out.late, 0.5)
        self.assertEqual((outcomes[0].moves, outcomes[0].pushes),
                         (len(st.generate("maze", 1).solution), st.generate("maze", 1).pushes))
        # The hang was killed with its children (a killed child may linger as a zombie
        # until the init process reaps it).
        child = int((self.dir / "child.pid").read_text())
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline and child_alive(child):
            time.sleep(0.05)
        if child_alive(child):
            os.kill(child, 9)
            self.fail("the solver's child outlived the timeout")

    def test_command_line_exit_codes_summary_and_kept_levels(self):
        plan = st.level_plan(["solved", "maze"], [0, 1, 2, 3])
        run = ("--solver", self.solver, "--kinds", "solved,maze", "--seeds", "0-3",
               "--jobs", "2")
        self.modes({key: "good" for key in plan})
        code, out = run_main(*run)
        self.assertEqual(code, 0, out)
        self.assertIn("levels 4: solved 4", out)
        self.assertIn("no level failed", out)
        self.assertRegex(out, r"lateness \(wall time minus the 1 s limit\): max -\d\.\d{3} s, "
                              r"99th percentile -\d\.\d{3} s, 95th percentile -\d\.\d{3} s")
        self.assertRegex(out, r"peak resident memory: max \d+\.\d MB, 99th percentile \d+\.\d MB")

        self.modes(dict(zip(plan, ["good", "segfault", "good", "wrong"])))
        keep = self.dir / "kept"
        code, out = run_main(*run, "--keep", keep)
        self.assertEqual(code, 1, out)
        self.assertIn("FAILING: 2 level(s)", out)
        self.assertIn("  maze seed 1: crashed (SIGSEGV)", out)
        self.assertIn("  maze seed 3: REPLAY FAILED", out)
        self.assertEqual(sorted(p.name for p in keep.iterdir()), ["maze_1.xsb", "maze_3.xsb"])
        kept = sl.split_collection((keep / "maze_3.xsb").read_text())
        self.assertEqual([(l.title, l.rows) for l in kept],
                         [("stress maze 3", st.generate("maze", 3).rows)])

    def test_judging_a_finished_run(self):
        level = st.generate("maze", 1)
        good = level.solution.encode() + b"\n"
        # exit code, seconds, output, solution file, --late: verdict, failure (a word of it)
        cases = [
            (0, 1.3, "", good, 0.5, sr.SOLVED, ""),
            (0, 1.8, "", good, 0.5, sr.SOLVED, "0.80 s past the limit"),
            (0, 1.8, "", good, 5.0, sr.SOLVED, ""),
            (0, 0.2, "", b"", 0.5, "no solution", ""),
            (0, 0.2, "", b"Out of memory.\n", 0.5, "out of memory", ""),
            (0, 0.2, "==9==ERROR: LeakSanitizer: detected memory leaks", good, 0.5,
             sr.CRASHED, sr.CRASHED),
            (0, 0.2, "WARNING: ThreadSanitizer: data race (pid=9)", good, 0.5,
             sr.CRASHED, sr.CRASHED),
            (0, 0.2, "stray words on standard error", good, 0.5, sr.SOLVED, ""),
            (-6, 0.2, "", good, 0.5, sr.CRASHED, sr.CRASHED),
            (0, 0.2, "", None, 0.5, sr.NO_OUTPUT, sr.NO_OUTPUT),
        ]
        for code, seconds, log, solution, late, status, failure in cases:
            with self.subTest(code=code, seconds=seconds, log=log, solution=solution, late=late):
                run = sr.SolverExit(code, seconds, 1000, killed=False)
                out = sr.judge(level, run, log, solution, 1, late, 5.0)
                self.assertEqual(out.status, status, out.detail)
                self.assertEqual(out.late, round(seconds - 1, 3))
                self.assertEqual(bool(out.failure), bool(failure))
                self.assertIn(failure, out.failure)
        self.assertEqual(sr.judge(level, sr.SolverExit(-6, 0.2, 1, False), "", good, 1, 0.5,
                                  5.0).detail, "SIGABRT")
        # With --early a run that ends unsolved well before the limit fails; a solved one,
        # or one within the margin, does not.
        for seconds, solution, failure in [(0.2, b"", "ended unsolved 0.80 s before the limit"),
                                           (0.85, b"", ""), (0.2, good, ""), (1.1, b"", "")]:
            with self.subTest(seconds=seconds, solution=solution):
                out = sr.judge(level, sr.SolverExit(0, seconds, 1000, False), "", solution, 1,
                               0.5, 5.0, early_limit=0.2)
                self.assertEqual(out.failure, failure)

    def test_usage_errors_exit_two(self):
        cases = [("--seeds", "9-3"), ("--seeds", "x"), ("--kinds", "maze,nope"),
                 ("--time", "0"), ("--jobs", "0"), ("--late", "-1"),
                 ("--solver", self.dir / "missing"), ("--bogus",)]
        for args in cases:
            with self.subTest(args):
                code, _ = run_main("--solver", self.solver, *args)
                self.assertEqual(code, 2)

    def test_write_collection_solves_nothing(self):
        path = self.dir / "stress.txt"
        code, out = run_main("--write", path, "--kinds", "corridor,box65,solved",
                             "--seeds", "4-6,10", "--solver", self.dir / "missing")
        self.assertEqual(code, 0, out)
        levels = sl.split_collection(path.read_text())
        expected = [("corridor", 4), ("box65", 5), ("solved", 6), ("corridor", 10)]
        self.assertEqual([(l.title, l.rows) for l in levels],
                         [(f"stress {k} {s}", st.generate(k, s).rows) for k, s in expected])

    def test_collection_levels_run_by_their_numbers(self):
        # A file's levels run as "file 1", "file 2", ...: here a solved level and one the
        # fake solver answers with garbage.
        path = self.dir / "fixtures.txt"
        path.write_text("; one\n#####\n#@*#\n#####\n\n; two\n######\n#@$ .#\n######\n")
        self.modes({("file", 1): "empty", ("file", 2): "garbage"})
        code, out = run_main("--collection", path, "--solver", self.solver, "--jobs", "1")
        self.assertEqual(code, 1, out)
        self.assertIn("levels of " + str(path), out)
        self.assertIn("levels 2:", out)
        self.assertIn("  file seed 2: garbage", out)
        self.assertNotIn("file seed 1:", out)
        code, out = run_main("--collection", self.dir / "missing.txt", "--solver", self.solver)
        self.assertEqual(code, 2, out)

    def test_percentiles_take_the_nearest_rank(self):
        values = list(range(1, 101))
        self.assertEqual([sr.percentile(values, p) for p in (0.5, 0.95, 0.99, 1.0)],
                         [50, 95, 99, 100])
        self.assertEqual(sr.percentile([3.0, -1.0], 0.99), 3.0)
        self.assertEqual(sr.percentile([7], 0.95), 7)


if __name__ == "__main__":
    unittest.main()
