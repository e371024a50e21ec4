"""Tests of shards and their merge: every level in exactly one shard, a merge that prints what
one whole run prints, and the files that merge must refuse."""

import contextlib
import csv
import io
import json
import sys
import tempfile
import unittest
from pathlib import Path

from test_collection_runner import FAKE_SOLVER, LINE_LEVEL, cr, run_main

import result_files  # noqa: E402  (found through the path the runner's tests set)

# Solved, unsolved and faulty levels, so the merged summary has every kind of line.
MODES = ["good", "empty", "wrong", "good", "oom", "good", "empty"]


class ShardTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.solver = self.fake_solver("fake_solver")
        self.runs = 0
        self.collection = self.dir / "collection.txt"
        self.collection.write_text("".join(f"; {m}\n" + "\n".join(LINE_LEVEL) + "\n\n"
                                           for m in MODES))

    def tearDown(self):
        self.tmp.cleanup()

    def fake_solver(self, name, extra=""):
        path = self.dir / name
        path.write_text(f"#!{sys.executable}\n" + FAKE_SOLVER + extra)
        path.chmod(0o755)
        return path

    def run_shard(self, shard, kind="json", *more, solver=None):
        self.runs += 1
        out = self.dir / f"run{self.runs}-shard-{shard.replace('/', '-of-')}.{kind}"
        code, _ = run_main(self.collection, "--solver", solver or self.solver, "--time", "0",
                           "--grace", "2", "--jobs", "2", "--shard", shard, f"--{kind}", out,
                           *more)
        self.assertIn(code, (0, 1))
        return out

    def merge(self, *paths):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = cr.main(["merge", *map(str, paths)])
        return code, out.getvalue(), err.getvalue()

    def test_shards_cover_every_level_once(self):
        for count, selection, expected in [(1, None, range(1, 8)), (2, None, range(1, 8)),
                                           (3, None, range(1, 8)), (7, None, range(1, 8)),
                                           (10, None, range(1, 8)), (3, "2-6", range(2, 7))]:
            with self.subTest(count=count, selection=selection):
                more = ("--levels", selection) if selection else ()
                files = [self.run_shard(f"{k}/{count}", "csv", *more) for k in range(count)]
                numbers = []
                for path in files:
                    with open(path, newline="") as f:
                        numbers += [int(row["level"]) for row in csv.DictReader(f)]
                self.assertEqual(sorted(numbers), list(expected))
                code, out, err = self.merge(*files)
                self.assertEqual((code, err), (1, ""))  # level 3 fails its replay
                self.assertIn(f"solved {sum(MODES[n - 1] == 'good' for n in expected)} "
                              f"of {len(expected)};", out)

    def test_merge_of_the_shards_prints_what_one_run_prints(self):
        whole = self.dir / "whole.json"
        code, single = run_main(self.collection, "--solver", self.solver, "--time", "0",
                                "--grace", "2", "--jobs", "3", "--json", whole)
        self.assertEqual(code, 1)
        data = json.loads(whole.read_text())
        # The same results, as three shards of that run would have written them.
        paths = []
        for k in range(3):
            part = dict(data, settings=dict(data["settings"], shard=f"{k}/3"),
                        levels=[x for x in data["levels"] if (x["number"] - 1) % 3 == k])
            paths.append(self.dir / f"part{k}.json")
            paths[-1].write_text(json.dumps(part))
        for kind in ("json", "csv"):
            with self.subTest(kind):
                merged = self.dir / f"merged.{kind}"
                code, out, err = self.merge(*reversed(paths), f"--{kind}", merged)
                self.assertEqual((code, err), (1, ""))
                lines = single.splitlines()
                table = lines[next(i for i, line in enumerate(lines) if line.startswith("level  ")):]
                self.assertEqual(out.splitlines()[1:], table)
                self.assertIn("7 levels of", out.splitlines()[0])
                _, again = result_files.read_result_file(merged)
                self.assertEqual([(r.number, r.status, r.moves) for r in again],
                                 [(x["number"], x["status"], x["moves"]) for x in data["levels"]])

    def test_merge_refuses_files_that_are_not_one_run(self):
        shards = [self.run_shard(f"{k}/3") for k in range(3)]
        slow = self.run_shard("1/3", "json", "--time", "1")
        other = self.run_shard("1/3", solver=self.fake_solver("other_solver", "# changed\n"))
        split_in_two = self.run_shard("1/2")
        other_args = self.run_shard("1/3", "json", "--solver-arg=-config", "--solver-arg", "1")
        doubled = self.dir / "doubled.json"
        data = json.loads(shards[1].read_text())
        data["levels"].append(dict(data["levels"][0], number=1))   # level 1 is shard 0's
        doubled.write_text(json.dumps(data))
        old_csv = self.dir / "old.csv"
        old_csv.write_text("level,title,status,detail,seconds,moves,pushes\n"
                           "1,good,solved,,0.010,3,3\n")
        cases = [
            ("missing shard", [shards[0], shards[2]], "no file for shard 1/3"),
            ("shard twice", [shards[0], shards[1], shards[1], shards[2]], "shard 1/3 is given twice"),
            ("doubled level", [shards[0], doubled, shards[2]], "level 1 is given twice"),
            ("mixed time limits", [shards[0], slow, shards[2]], "different time limits"),
            ("mixed solvers", [shards[0], other, shards[2]], "different solvers"),
            ("mixed solver arguments", [shards[0], other_args, shards[2]],
             "different solver arguments"),
            ("mixed splits", [shards[0], split_in_two, shards[2]], "split the run differently"),
            ("no settings", [old_csv], "does not say how its run was made"),
            ("not a result file", [self.collection], "not a result file"),
        ]
        for name, paths, message in cases:
            with self.subTest(name):
                code, out, err = self.merge(*paths)
                self.assertEqual(code, 2)
                self.assertEqual(out, "")
                self.assertIn(message, err)
        self.assertEqual(self.merge(*shards)[0], 1)

    def test_bad_shards_are_usage_errors(self):
        for shard in ["3/3", "-1/3", "0/0", "1", "a/b"]:
            with self.subTest(shard):
                code, _ = run_main(self.collection, "--solver", self.solver, f"--shard={shard}")
                self.assertEqual(code, 2)

class ResultNumbersTest(unittest.TestCase):
    """The four numbers past moves and pushes in the result files, and the files written
    before they were counted."""

    SETTINGS = {"time": 10, "solver": "s", "solver_sha256": "a", "collection": "c",
                "collection_sha256": "b", "collection_levels": 2, "selection": None,
                "shard": None}

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        # Distinct numbers, so that a column read into another one shows.
        self.results = [
            result_files.Result(1, "one", cr.SOLVED, seconds=0.5, moves=30, pushes=9,
                                box_lines=7, box_changes=4, pushing_sessions=3,
                                player_lines=12),
            result_files.Result(2, "two", cr.SOLVED, seconds=1.5, moves=20, pushes=6,
                                box_lines=5, box_changes=2, pushing_sessions=1,
                                player_lines=8)]

    def tearDown(self):
        self.tmp.cleanup()

    def numbers(self, results):
        return [(r.moves, r.pushes, r.box_lines, r.box_changes, r.pushing_sessions,
                 r.player_lines) for r in results]

    def test_files_keep_the_numbers_and_the_summary_totals_them(self):
        summary = result_files.summarise(self.results)
        self.assertEqual([summary["total_" + key] for key in
                          ("moves", "pushes", "box_lines", "box_changes", "pushing_sessions",
                           "player_lines")], [50, 15, 12, 6, 4, 20])
        self.assertIn("moves 50, pushes 15, box lines 12, box changes 6, pushing sessions 4, "
                      "player lines 20", result_files.format_summary(summary)[0])
        for kind in ("csv", "json"):
            with self.subTest(kind):
                path = self.dir / f"run.{kind}"
                if kind == "csv":
                    result_files.write_csv(path, self.results, self.SETTINGS)
                else:
                    result_files.write_json(path, self.results, summary, self.SETTINGS)
                settings, again = result_files.read_result_file(path)
                self.assertEqual(self.numbers(again), self.numbers(self.results))
                self.assertEqual(settings["time"], 10)

    def test_files_from_before_the_numbers_still_load(self):
        csv_path = self.dir / "old.csv"
        csv_path.write_text("level,title,status,detail,seconds,moves,pushes,time_limit,solver,"
                            "solver_sha256,collection,collection_sha256,collection_levels,"
                            "selection,shard\n"
                            "1,one,solved,,0.500,30,9,10,s,a,c,b,2,,\n"
                            "2,two,no solution,,1.500,,,10,s,a,c,b,2,,\n")
        json_path = self.dir / "old.json"
        old_keys = ("number", "title", "status", "detail", "seconds", "moves", "pushes",
                    "solution")
        json_path.write_text(json.dumps(
            {"settings": self.SETTINGS, "summary": {},
             "levels": [{key: value for key, value in vars(r).items() if key in old_keys}
                        for r in self.results]}))
        for path, numbers in [(csv_path, [(30, 9, None, None, None, None),
                                          (None, None, None, None, None, None)]),
                              (json_path, [(30, 9, None, None, None, None),
                                           (20, 6, None, None, None, None)])]:
            with self.subTest(path.name):
                settings, results = result_files.read_result_file(path)
                self.assertEqual(settings["collection_sha256"], "b")
                self.assertEqual(self.numbers(results), numbers)
                summary = result_files.summarise(results)
                self.assertIsNone(summary["total_box_lines"])
                # What the file does not know is left out, not counted as nothing.
                line = result_files.format_summary(summary)[0]
                self.assertTrue(line.endswith(f"pushes {summary['total_pushes']}"), line)
        # One solved level without them leaves their totals unknown.
        mixed = result_files.summarise(self.results + [result_files.Result(3, "t", cr.SOLVED,
                                                                           moves=1, pushes=1)])
        self.assertIsNone(mixed["total_player_lines"])
        self.assertEqual(mixed["total_moves"], 51)


if __name__ == "__main__":
    unittest.main()
