"""Tests of the collection runner: splitting, replay, outcome classification, jobs, progress."""

import contextlib
import csv
import io
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("PUSHSOLVE_SOURCE_DIR") or Path(__file__).resolve().parents[2])
sys.path.insert(0, str(SOURCE_DIR / "bench"))

import collection_runner as cr  # noqa: E402
import sokoban_levels as sl  # noqa: E402

# The collections shared beside the source tree (the cluster test reads them there too).
SHARED_LEVELS = (SOURCE_DIR / ".." / "shared" / "levels").resolve()

# One box, pushed three times to the right onto its goal.
LINE_LEVEL = ["#######",
              "#     #",
              "#@$  .#",
              "#     #",
              "#######"]

# Player on a goal, a box on a goal and both floor spellings.
MIXED_LEVEL = ["#######",
               "#.$+$-#",
               "#*_ -_#",
               "#######"]


# One box pushed down twice; a reading that loses any row below the player fails "DD".
COLUMN_LEVEL = ["#####",
                "# @ #",
                "# $ #",
                "#   #",
                "# . #",
                "#####"]


def joined(rows, end):
    return end.join(rows) + end


INDENTED = ["  " + row for row in COLUMN_LEVEL]
DASHED = ["#####", "#-@_#", "#_$-#", "#- _#", "#_.-#", "#####"]

# Line ends and characters: the text of a level file, the rows it is read as (None: no
# level at all) and whether that reading is the whole level, so that the solver solves it.
LINE_END_CASES = [
    ("LF", joined(COLUMN_LEVEL, "\n"), COLUMN_LEVEL, True),
    ("CR LF", joined(COLUMN_LEVEL, "\r\n"), COLUMN_LEVEL, True),
    ("CR", joined(COLUMN_LEVEL, "\r"), COLUMN_LEVEL, True),
    ("VT", joined(COLUMN_LEVEL, "\v"), COLUMN_LEVEL, True),
    ("no line end at the end", "\n".join(COLUMN_LEVEL), COLUMN_LEVEL, True),
    ("VT rows, then a CR LF paragraph",
     "; t\r\n" + joined(COLUMN_LEVEL, "\v") + "\r\n; next\r\n", COLUMN_LEVEL, True),
    ("after a VT, CR LF is two line ends", "; t\v" + joined(COLUMN_LEVEL, "\r\n"),
     COLUMN_LEVEL[:1], False),
    ("an indented board is read again, with the VT in force from the start",
     "; t\r\n" + "\r\n".join(INDENTED[:3]) + "\v" + joined(INDENTED[3:], "\v"),
     INDENTED[:1], False),
    ("indented rows", joined(INDENTED, "\r\n"), INDENTED, True),
    ("byte-order mark", "\ufeff" + joined(COLUMN_LEVEL, "\n"), COLUMN_LEVEL, True),
    ("trailing floor", joined([row + " -_" for row in COLUMN_LEVEL], "\n"),
     [row + " -_" for row in COLUMN_LEVEL], True),
    ("dash and underscore floor", joined(DASHED, "\n"), DASHED, True),
    ("a tab is no floor", joined(COLUMN_LEVEL[:3] + ["#\t  #"] + COLUMN_LEVEL[4:], "\n"),
     COLUMN_LEVEL[:3], False),
    ("nor is a no-break space",
     joined(COLUMN_LEVEL[:2] + ["#\u00a0$ #"] + COLUMN_LEVEL[3:], "\n"), COLUMN_LEVEL[:2], False),
    ("a form feed is no line end", "\f".join(COLUMN_LEVEL) + "\n", None, False),
    ("NUL ends the text",
     joined(COLUMN_LEVEL[:2], "\n") + "# $\0 #\n" + joined(COLUMN_LEVEL[3:], "\n"),
     COLUMN_LEVEL[:2] + ["# $"], False),
]


# Level, moves and the six numbers counted by hand: moves, pushes, box lines, box changes,
# pushing sessions, player lines.
NUMBER_CASES = [
    ("a line broken by a step back", ["#######", "#@$  .#", "#######"], "RlrRR",
     (5, 3, 2, 1, 2, 3)),
    ("two boxes in one session", ["#####", "# . #", "# $ #", "#@$.#", "#####"], "RU",
     (2, 2, 2, 2, 1, 2)),
    ("two boxes, a walk between", ["########", "#.$ @$.#", "########"], "RllL",
     (4, 2, 2, 2, 2, 2)),
    ("one box turned", ["#####", "#@  #", "# $ #", "#  .#", "#####"], "rDldR",
     (5, 2, 2, 1, 2, 5)),
    # A walk that runs on into pushes is one player line: letter case is no direction.
    ("walk and pushes in one direction", ["#######", "#@ $ .#", "#######"], "rRRl",
     (4, 2, 1, 1, 1, 2)),
    # Back to the first box: a change again, though that box was pushed before.
    ("boxes taken in turns", ["##########", "#. $@ $ .#", "##########"], "LrrRlllLrrrrR",
     (13, 4, 4, 4, 4, 4)),
    ("nothing to play", ["#####", "#@* #", "#####"], "", (0, 0, 0, 0, 0, 0)),
]


def run_main(*args):
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
        code = cr.main([str(a) for a in args])
    return code, out.getvalue()


class SplitCollectionTest(unittest.TestCase):
    def test_comment_titles_before_boards_skip_the_header(self):
        text = textwrap.dedent("""\
            ; Collection: Tiny
            ; Levels: 2

            ; First one
            #####
            #@$.#
            #####

            ; Second
              ####
            ###@.#
            #  $ #
            ######
            """)
        levels = sl.split_collection(text)
        self.assertEqual([(l.number, l.title) for l in levels], [(1, "First one"), (2, "Second")])
        self.assertEqual(levels[1].rows, ["  ####", "###@.#", "#  $ #", "######"])

    def test_title_fields_after_boards(self):
        text = ("#####\n#@$.#\n#####\nTitle: Alpha\nAuthor: Someone\n\n"
                "Comment:\nhard one\nComment-End:\n"
                "#####\n#.$@#\n#####\nTitle: Beta\n")
        levels = sl.split_collection(text)
        self.assertEqual([l.title for l in levels], ["Alpha", "Beta"])

    def test_title_fields_before_boards(self):
        text = "Title: Alpha\n#####\n#@$.#\n#####\n\nTitle: Beta\n#####\n#.$@#\n#####\n"
        self.assertEqual([l.title for l in sl.split_collection(text)], ["Alpha", "Beta"])

    def test_name_lines_and_fallbacks(self):
        board = "#####\n#@$.#\n#####\n"
        cases = [
            ("plain name before", "Level one\n" + board + "\nLevel two\n" + board, ["Level one", "Level two"]),
            ("plain name after", board + "Level one\n\n" + board + "Level two\n", ["Level one", "Level two"]),
            ("numeric comment", "; 12\n" + board + "\n; 13\n" + board, ["12", "13"]),
            ("no names", board + "\n" + board, ["1", "2"]),
            ("author field is no name", "Author: X\n" + board, ["1"]),
            ("no blank lines between levels", "; a\n" + board + "; b\n" + board, ["a", "b"]),
            ("name between boards is the next one's", board + "Two\n" + board, ["1", "Two"]),
        ]
        for name, text, titles in cases:
            with self.subTest(name):
                levels = sl.split_collection(text)
                self.assertEqual([l.title for l in levels], titles)
                self.assertTrue(all(l.rows == ["#####", "#@$.#", "#####"] for l in levels))

    def test_crlf_and_last_level_without_line_end(self):
        text = "; A\r\n#####\r\n#@$.#\r\n#####\r\n\r\n; B\r\n#####\r\n#.$@#\r\n#####"
        levels = sl.split_collection(text)
        self.assertEqual([l.title for l in levels], ["A", "B"])
        self.assertEqual(levels[1].rows, ["#####", "#.$@#", "#####"])

    def test_level_text_holds_title_and_board_only(self):
        level = sl.split_collection("; header\n\n; A\n#####\n#@$.#\n#####\n\n; B\n###\n")[0]
        self.assertEqual(level.text(), "; A\n#####\n#@$.#\n#####\n")

    def test_shared_collections_split_into_their_stated_counts(self):
        files = sorted(SHARED_LEVELS.glob("*.txt"))
        if not files:
            # CI lays the shared folder beside its clone, so there a missing one is a fault.
            missing = f"no level collections (*.txt) in {SHARED_LEVELS}"
            if os.environ.get("CI") == "true":
                self.fail(missing)
            self.skipTest(missing)
        for path in files:
            with self.subTest(path.name):
                text = path.read_text()
                levels = sl.split_collection(text)
                stated = [l for l in text.splitlines() if l.startswith("; Levels:")]
                if stated:
                    self.assertEqual(len(levels), int(stated[0].split(":")[1]))
                # Where titles carry the collection's own numbers, they rise level by level
                # (a collection may leave numbers out), so no level was split or merged.
                numbers = []
                for level in levels:
                    found = re.search(r" (\d+)( \(|$)", level.title)
                    if found:
                        numbers.append(int(found.group(1)))
                    sl.Board.from_rows(level.rows)  # one player, a board the runner reads
                if numbers:
                    self.assertEqual(len(numbers), len(levels))
                    self.assertTrue(all(a < b for a, b in zip(numbers, numbers[1:])))

    def test_a_stray_line_in_a_board_costs_no_level_its_number(self):
        one, two = "#####\n#@$.#\n#####\n", "######\n#@$ .#\n######\n"
        rejected = "the level is rejected: "
        # The text, then each level's title, the line of its first row and its fault.
        cases = [
            ("a tab in a row", "; A\n" + one + "\n; B\n#####\n#@$.#\n#\t  #\n#####\n\n; C\n" + two,
             [("A", 2, None),
              ("B", 7, rejected + "line 9, column 2 holds a tab, which is no board character, so line 9"
                                  " breaks the board of lines 7 to 10 in two"),
              ("C", 13, None)]),
            ("a stray character, no blank lines", "; A\n" + one + "; B\n#####\n#@$.#x\n#####\n; C\n" + two,
             [("A", 2, None),
              ("B", 6, rejected + "line 7, column 6 holds 'x', which is no board character, so line 7"
                                  " breaks the board of lines 6 to 8 in two"),
              ("C", 10, None)]),
            ("a blank line, titles after",
             one + "Title: A\n\n#####\n#@$.#\n\n#   #\n#####\nTitle: B\n\n" + two + "Title: C\n",
             [("A", 1, None),
              ("B", 6, rejected + "line 8 is blank, so line 8 breaks the board of lines 6 to 10 in two"),
              ("C", 13, None)]),
            ("two stray lines", "; A\n#####\n#@$.#\n\t\n# . #\n#x  #\n#####\n\n; B\n" + one,
             [("A", 2, rejected + "line 4 is blank, so line 4 breaks the board of lines 2 to 7 in 3 parts"),
              ("B", 10, None)]),
            ("a spoiled first row is no title", "Title: A\n\t#####\n#@$.#\n#####\n\nTitle: B\n" + one,
             [("A", 3, None), ("B", 7, None)]),
            ("untitled boards parted by a blank line", one + "\n" + two, [("1", 1, None), ("2", 5, None)]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                levels = sl.split_collection(text)
                self.assertEqual([(l.title, l.places[0][0], l.fault) for l in levels], expected)
                self.assertEqual([l.number for l in levels], list(range(1, len(expected) + 1)))

    def test_line_ends_and_characters_read_as_the_solver_reads_them(self):
        for name, text, rows, _ in LINE_END_CASES:
            with self.subTest(name):
                level = sl.level_file_level(text)
                self.assertEqual(level.rows if level else None, rows)

    def test_level_selection(self):
        self.assertEqual(cr.parse_level_selection("1-3, 5,2", 10), [1, 2, 3, 5])
        self.assertEqual(cr.parse_level_selection("10", 10), [10])
        for bad in ["0", "11", "4-2", "x", "1-", ","]:
            with self.subTest(bad), self.assertRaises(ValueError):
                cr.parse_level_selection(bad, 10)


class ReplayTest(unittest.TestCase):
    def test_moves_on_the_line_level(self):
        cases = [
            ("RRR", True, ""),
            ("RRRlll", True, ""),                    # walking on after the solve still counts
            ("RRurrdLulldRR", True, ""),             # goes round, pushes back, pushes home
            ("RRRR", False, "pushes the box into a wall"),
            ("r", False, "walks into a box"),
            ("U", False, "no box to push"),
            ("l", False, "walks into a wall"),
            ("RR", False, "1 of 1 boxes off goal"),
            ("", False, "1 of 1 boxes off goal"),
        ]
        for letters, ok, reason in cases:
            with self.subTest(letters):
                result = sl.replay(LINE_LEVEL, letters)
                self.assertEqual(result.ok, ok, result.reason)
                self.assertIn(reason, result.reason)

    def test_counts_moves_and_pushes(self):
        result = sl.replay(MIXED_LEVEL, "LrdrruL")
        self.assertTrue(result.ok, result.reason)
        self.assertEqual((result.moves, result.pushes), (7, 2))

    def test_six_numbers_agree_with_a_hand_count(self):
        for name, rows, letters, numbers in NUMBER_CASES:
            with self.subTest(name):
                result = sl.replay(rows, letters)
                self.assertTrue(result.ok, result.reason)
                self.assertEqual(result.numbers(), numbers)

    def test_box_into_box_and_through_box(self):
        self.assertIn("walks into a box", sl.replay(MIXED_LEVEL, "Lrr").reason)
        self.assertIn("into another box", sl.replay(["#######", "#@$$..#", "#######"], "R").reason)

    def test_solved_level_accepts_the_empty_solution(self):
        self.assertTrue(sl.replay(["#####", "#@* #", "#####"], "").ok)

    def test_level_without_one_player_is_reported(self):
        self.assertIn("2 players", sl.replay(["#####", "#@$@#", "#####"], "R").reason)

    def test_classify_solution_bytes(self):
        cases = [
            (b"", cr.NO_SOLUTION),
            (b"Out of memory.\n", cr.OUT_OF_MEMORY),
            (b"RRR\n", cr.SOLVED),
            (b"RRR\r\n", cr.SOLVED),
            (b"RRR", cr.GARBAGE),           # the line end is part of the format
            (b"RRX\n", cr.GARBAGE),
            (b"RRR\nRRR\n", cr.GARBAGE),
            (b"R R R\n", cr.GARBAGE),
            (b"\xffRR\n", cr.GARBAGE),
            (b"RR\n", cr.REPLAY_FAILED),
            (b"\n", cr.NO_SOLUTION),        # no moves, like the empty file
            (b"\r\n", cr.NO_SOLUTION),
        ]
        for data, status in cases:
            with self.subTest(data):
                self.assertEqual(cr.classify_output(data, LINE_LEVEL)[0], status)
        self.assertEqual(cr.classify_output(b"RRR", LINE_LEVEL, need_line_end=False)[0], cr.SOLVED)
        # On a level solved as it stands, no moves are a solution, with or without a line end.
        for data in (b"", b"\n"):
            with self.subTest(solved=data):
                self.assertEqual(cr.classify_output(data, ["#####", "#@* #", "#####"]),
                                 (cr.SOLVED, "", ""))


FAKE_SOLVER = """\
import os, resource, signal, subprocess, sys, time
args = sys.argv[1:]
level_in = args[args.index("-in") + 1]
out = args[args.index("-out") + 1]
text = open(level_in).read()
mode = text.splitlines()[0].lstrip("; ")
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "calls.txt"), "a") as log:
    log.write(repr((args, text)) + "\\n")

def write(data):
    with open(out, "wb") as f:
        f.write(data)

if mode == "good":
    write(b"RRR\\n")
elif mode == "empty":
    write(b"")
elif mode == "oom":
    write(b"Out of memory.\\n")
elif mode == "garbage":
    write(b"RRQ\\n")
elif mode == "wrong":
    write(b"RR\\n")
elif mode == "segfault":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    write(b"RRR\\n")
    os.kill(os.getpid(), signal.SIGSEGV)
elif mode == "exit3":
    print("boom on stderr", file=sys.stderr)
    sys.exit(3)
elif mode == "hang":
    child = subprocess.Popen(["sleep", "60"])
    with open(out + ".child", "w") as f:
        f.write(str(child.pid))
    time.sleep(60)
elif mode == "silent":
    pass
"""


class FakeSolverTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.solver = self.dir / "fake_solver"
        self.solver.write_text(f"#!{sys.executable}\n" + FAKE_SOLVER)
        self.solver.chmod(0o755)

    def tearDown(self):
        self.tmp.cleanup()

    def collection(self, modes):
        path = self.dir / "collection.txt"
        path.write_text("".join(f"; {m}\n" + "\n".join(LINE_LEVEL) + "\n\n" for m in modes))
        return path

    def test_each_outcome_is_classified_and_the_run_goes_on(self):
        cases = [
            ("good", cr.SOLVED, ""),
            ("hang", cr.TIMEOUT, "killed after"),
            ("empty", cr.NO_SOLUTION, ""),
            ("oom", cr.OUT_OF_MEMORY, ""),
            ("garbage", cr.GARBAGE, "b'Q' at offset 2"),
            ("wrong", cr.REPLAY_FAILED, "boxes off goal"),
            ("segfault", cr.CRASHED, "SIGSEGV"),
            ("exit3", cr.CRASHED, "exit code 3: boom on stderr"),
            ("silent", cr.NO_OUTPUT, ""),
            ("good", cr.SOLVED, ""),
        ]
        levels = sl.split_collection(self.collection([m for m, _, _ in cases]).read_text())
        started = time.monotonic()
        results = cr.run_collection(levels, str(self.solver), time_limit=0, grace=0.5, jobs=4)
        self.assertLess(time.monotonic() - started, 10)
        self.assertEqual([r.number for r in results], list(range(1, len(cases) + 1)))
        for result, (mode, status, detail) in zip(results, cases):
            with self.subTest(mode):
                self.assertEqual(result.status, status, result.detail)
                self.assertIn(detail, result.detail)
        self.assertEqual((results[0].moves, results[0].pushes), (3, 3))
        self.assertIsNone(results[2].moves)

    def test_a_broken_board_is_rejected_without_a_solver(self):
        path = self.dir / "broken.txt"
        path.write_text("; good\n" + "\n".join(LINE_LEVEL) + "\n\n; broken\n"
                        + "\n".join(LINE_LEVEL[:2] + ["#\t   #"] + LINE_LEVEL[2:]) + "\n")
        level = sl.split_collection(path.read_text())[1]
        result = cr.run_level(level, str(self.dir / "no_solver"), 0, 0.5, self.dir)
        self.assertEqual((result.number, result.title, result.status), (2, "broken", cr.NO_SOLUTION))
        self.assertEqual(result.detail, level.fault)
        self.assertIn("line 11, column 2 holds a tab", result.detail)

    def test_solver_gets_the_level_alone_with_the_time_limit(self):
        level = sl.split_collection("; header\n\n" + self.collection(["good", "empty"]).read_text())[1]
        cr.run_level(level, str(self.solver), 7, 5.0, self.dir)
        args, text = eval((self.dir / "calls.txt").read_text())
        self.assertEqual(args[args.index("-time") + 1], "7")
        self.assertNotIn("-cores", args)
        self.assertEqual(text, "; empty\n" + "\n".join(LINE_LEVEL) + "\n")
        cr.run_level(level, str(self.solver), 7, 5.0, self.dir, cores=8)
        args, _ = eval((self.dir / "calls.txt").read_text().splitlines()[-1])  # the fake appends
        self.assertEqual(args[args.index("-cores") + 1], "8")

    def test_solver_args_follow_the_own_options_and_are_recorded(self):
        collection = self.collection(["good", "empty"])
        json_path = self.dir / "out.json"
        code, _ = run_main(collection, "--solver", self.solver, "--time", "0", "--grace", "2",
                           "--jobs", "2", "--solver-arg=-config", "--solver-arg", "3",
                           "--json", json_path)
        self.assertEqual(code, 0)
        calls = [eval(line)[0] for line in (self.dir / "calls.txt").read_text().splitlines()]
        self.assertEqual(len(calls), 2)
        for args in calls:
            self.assertEqual(args[args.index("-time"):], ["-time", "0", "-config", "3"])
        self.assertEqual(json.loads(json_path.read_text())["settings"]["solver_args"],
                         ["-config", "3"])

    def test_a_hang_is_killed_with_its_children(self):
        level = sl.split_collection(self.collection(["hang"]).read_text())[0]
        result = cr.run_level(level, str(self.solver), 0, 0.5, self.dir)
        self.assertEqual(result.status, cr.TIMEOUT)
        self.assertLess(result.seconds, 5)
        child = int(next(self.dir.glob("*.sol.child")).read_text())
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            try:
                os.kill(child, 0)
            except ProcessLookupError:
                break
            time.sleep(0.05)
        else:
            os.kill(child, signal.SIGKILL)
            self.fail("the solver's child outlived the timeout")

    def test_command_line_writes_table_csv_and_json(self):
        collection = self.collection(["good", "wrong", "empty", "good"])
        csv_path, json_path = self.dir / "out.csv", self.dir / "out.json"
        code, out = run_main(collection, "--solver", self.solver, "--levels", "1-3",
                             "--jobs", "2", "--time", "0", "--grace", "2",
                             "--csv", csv_path, "--json", json_path)
        self.assertEqual(code, 1)  # a failed replay is a solver fault
        self.assertRegex(out, r"\n +1  good +\d+\.\d\d +3 +3  solved\n")
        self.assertIn("REPLAY FAILED (ends with 1 of 1 boxes off goal)", out)
        self.assertIn("solved 1 of 3; seconds total", out)
        self.assertIn("moves 3, pushes 3, box lines 1, box changes 1, pushing sessions 1, "
                      "player lines 1", out)
        self.assertIn("WARNING: 1 solution(s) FAILED THE REPLAY CHECK: levels 2", out)
        with open(csv_path, newline="") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual([(r["level"], r["status"], r["moves"]) for r in rows],
                         [("1", "solved", "3"), ("2", "REPLAY FAILED", "2"), ("3", "no solution", "")])
        # The other four numbers are those of a solution: none for a failed replay.
        self.assertEqual([[r[c] for c in cr.NUMBER_COLUMNS] for r in rows],
                         [["1"] * 4, [""] * 4, [""] * 4])
        data = json.loads(json_path.read_text())
        self.assertEqual(data["summary"]["solved"], 1)
        self.assertEqual(data["summary"]["replay_failed"], [2])
        self.assertEqual(data["levels"][0]["solution"], "RRR")
        self.assertEqual(data["settings"]["jobs"], 2)

    def test_solver_args_follow_the_runners_own_and_are_recorded(self):
        json_path = self.dir / "out.json"
        code, _ = run_main(self.collection(["good", "empty"]), "--solver", self.solver,
                           "--time", "3", "--grace", "2", "--jobs", "1",
                           "--solver-arg=-config", "--solver-arg", "2", "--json", json_path)
        self.assertEqual(code, 0)
        calls = [eval(line) for line in (self.dir / "calls.txt").read_text().splitlines()]
        self.assertEqual(len(calls), 2)
        for args, _ in calls:
            self.assertEqual(args[:2], ["-in", args[1]])
            self.assertEqual(args[4:], ["-time", "3", "-config", "2"])
        self.assertEqual(json.loads(json_path.read_text())["settings"]["solver_args"],
                         ["-config", "2"])
        # Without the option the command is the runner's alone.
        (self.dir / "calls.txt").unlink()
        run_main(self.collection(["good"]), "--solver", self.solver, "--time", "3",
                 "--grace", "2", "--jobs", "1")
        args, _ = eval((self.dir / "calls.txt").read_text())
        self.assertEqual(args[-2:], ["-time", "3"])

    def test_command_line_without_faults_exits_zero(self):
        code, out = run_main(self.collection(["good", "empty"]), "--solver", self.solver,
                             "--time", "0", "--grace", "2", "--jobs", "1")
        self.assertEqual(code, 0)
        self.assertIn("not solved: 1 no solution", out)
        self.assertNotIn("WARNING", out)

    def test_missing_solver_is_a_usage_error(self):
        code, _ = run_main(self.collection(["good"]), "--solver", self.dir / "nope")
        self.assertEqual(code, 2)

    def test_check_solution_mode(self):
        level_file = self.collection(["first", "second"])
        solution = self.dir / "solution.txt"
        cases = [(b"RRR\n", 0, "solved, 3 moves, 3 pushes"),
                 (b"RRR", 0, "solved"),
                 (b"RRD\n", 1, "REPLAY FAILED: move 3 'D'"),    # edited: last push turned
                 (b"RR\n", 1, "REPLAY FAILED: ends with 1 of 1 boxes off goal"),
                 (b"", 1, "no solution")]
        for data, expected_code, message in cases:
            with self.subTest(data):
                solution.write_bytes(data)
                code, out = run_main("--check-solution", level_file, solution, "--levels", "2")
                self.assertEqual(code, expected_code)
                self.assertIn("level 2 (second)", out)
                self.assertIn(message, out)

    def test_check_names_the_six_numbers_after_moves_and_pushes(self):
        _, rows, letters, _ = NUMBER_CASES[3]
        level_file, solution = self.dir / "turn.txt", self.dir / "turn.sol"
        level_file.write_text("; turn\n" + "\n".join(rows) + "\n")
        solution.write_text(letters + "\n")
        self.assertEqual(run_main("check", level_file, solution),
                         (0, "level 1 (turn): solved, 5 moves, 2 pushes, 2 box lines, "
                             "1 box change, 2 pushing sessions, 5 player lines\n"))

    def test_check_reads_the_bytes_the_solver_reads(self):
        # A header of more than 12,000 bytes: the solver sees no level in the file, and a
        # level whose rows straddle the cut is seen cut off, by both.
        solution = self.dir / "solution.txt"
        solution.write_bytes(b"RRR\n")
        board = "\n".join(LINE_LEVEL) + "\n"
        late = self.dir / "late.txt"
        late.write_text("; header\n" * 1400 + board)
        code, _ = run_main("--check-solution", late, solution)
        self.assertEqual(code, 2)
        code, out = run_main("--check-solution", late, solution, "--levels", "1")
        self.assertEqual(code, 0, out)  # a collection's level, handed to the solver alone
        header = "; header\n" * 1332
        cut = self.dir / "cut.txt"
        cut.write_text(header + board)
        self.assertLess(len(header) + 10, sl.SOLVER_READ_BYTES)
        self.assertGreater(len(header) + len(board), sl.SOLVER_READ_BYTES)
        code, out = run_main("--check-solution", cut, solution)
        self.assertNotEqual(code, 0, out)
        self.assertNotIn("solved", out)

    def test_commands_do_what_the_lines_without_them_do(self):
        collection = self.collection(["good", "wrong"])
        solution = self.dir / "solution.txt"
        solution.write_bytes(b"RRR\n")
        run = ("--solver", self.solver, "--time", "0", "--grace", "2", "--jobs", "1")
        cases = [
            ((collection, *run), ("run", collection, *run), "solved 1 of 2;"),
            (("--check-solution", collection, solution, "--levels", "2", "--show"),
             ("check", collection, solution, "--levels", "2", "--show"),
             "move 3 R: moves 3 of 3, pushes 3 of 3"),
        ]
        for without, command, expected in cases:
            with self.subTest(command[0]):
                # Seconds and progress lines vary from run to run.
                got = [(code, re.sub(r"(?m)\d+\.\d\d|^done .*\n", "", out))
                       for code, out in (run_main(*without), run_main(*command))]
                self.assertEqual(got[0], got[1])
                self.assertIn(expected, got[1][1])

    def test_help_lists_the_commands(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out), self.assertRaises(SystemExit) as stop:
            cr.main(["--help"])
        self.assertEqual(stop.exception.code, 0)
        listed = out.getvalue().split("commands:", 1)[1]
        for command in ("run", "check", "merge", "plot"):
            self.assertRegex(listed, rf"\n +{command} ")


class DefaultJobsTest(unittest.TestCase):
    def test_memory_and_cores_bound_the_jobs(self):
        gib = 1024 * 1024  # in kB
        cases = [
            (f"MemTotal: {64 * gib} kB\nMemAvailable: {23 * gib} kB\n", 15, 5),
            (f"MemAvailable: {100 * gib} kB\n", 4, 4),
            (f"MemAvailable: {2 * gib} kB\n", 8, 1),
            (f"MemAvailable: {8 * gib} kB\n", 8, 2),
            (f"MemFree: {9 * gib} kB\n", 8, 2),    # older kernels lack MemAvailable
            ("", 8, 1),
        ]
        for meminfo, cores, jobs in cases:
            with self.subTest(meminfo=meminfo, cores=cores):
                self.assertEqual(cr.default_jobs(meminfo, cores), jobs)

    def test_solvers_of_more_searches_take_more_cores_and_memory(self):
        gib = 1024 * 1024  # in kB
        cases = [
            (f"MemAvailable: {100 * gib} kB\n", 16, 2, 16),  # the pair: as before
            (f"MemAvailable: {100 * gib} kB\n", 16, 8, 2),   # 8 cores each
            (f"MemAvailable: {23 * gib} kB\n", 15, 4, 2),    # 8 GB each
            (f"MemAvailable: {12 * gib} kB\n", 16, 8, 1),
            (f"MemAvailable: {100 * gib} kB\n", 4, 8, 1),
        ]
        for meminfo, cores, searches, jobs in cases:
            with self.subTest(cores=cores, searches=searches):
                self.assertEqual(cr.default_jobs(meminfo, cores, searches), jobs)

    def test_this_machine(self):
        jobs = cr.default_jobs()
        self.assertGreaterEqual(jobs, 1)
        self.assertLessEqual(jobs, cr.available_cores())


class ProgressTest(unittest.TestCase):
    class Clock:
        def __init__(self):
            self.now = 0.0

        def __call__(self):
            return self.now

    def test_pipe_gets_a_line_per_tenth(self):
        out, clock = io.StringIO(), self.Clock()
        progress = cr.Progress(155, out, is_tty=False, clock=clock)
        for done in range(1, 156):
            progress.update(done, done // 2)
        lines = out.getvalue().splitlines()
        self.assertEqual(len(lines), 10)
        self.assertEqual(lines[-1], "done 155 of 155, solved 77, left 0 [0:00]")

    def test_pipe_gets_a_line_after_a_quiet_interval(self):
        out, clock = io.StringIO(), self.Clock()
        progress = cr.Progress(1000, out, is_tty=False, interval=30, clock=clock)
        progress.update(1, 1)
        progress.update(2, 1)
        self.assertEqual(out.getvalue(), "")
        clock.now = 31
        progress.update(3, 2)
        progress.update(4, 2)
        self.assertEqual(out.getvalue(), "done 3 of 1000, solved 2, left 997 [0:31]\n")

    def test_terminal_rewrites_one_line(self):
        out = io.StringIO()
        progress = cr.Progress(20, out, is_tty=True, clock=self.Clock())
        for done in range(1, 21):
            progress.update(done, done)
        progress.clear()
        self.assertNotIn("\n", out.getvalue())
        self.assertEqual(out.getvalue().count("\r"), 22)
        self.assertTrue(out.getvalue().endswith("\r"))


@unittest.skipUnless(os.environ.get("PUSHSOLVE_BINARY") and Path(os.environ["PUSHSOLVE_BINARY"]).is_file(),
                     "PUSHSOLVE_BINARY not set or not built")
class RealSolverTest(unittest.TestCase):
    def test_tiny_collection(self):
        solver = os.environ["PUSHSOLVE_BINARY"]
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            (tmp / "tiny.txt").write_text(
                "; one push\n#####\n#   #\n#@$.#\n#   #\n#####\n\n"
                "; stuck box\n#####\n#  .#\n#$  #\n# @ #\n#####\n")
            levels = sl.split_collection((tmp / "tiny.txt").read_text())
            one_push = cr.run_level(levels[0], solver, 5, 10.0, tmp)
            stuck = cr.run_level(levels[1], solver, 5, 10.0, tmp)
            for result in (one_push, stuck):
                self.assertNotIn(result.status, cr.FAULTS, result.detail)
            self.assertIn(stuck.status, (cr.NO_SOLUTION, cr.OUT_OF_MEMORY))
            self.assertEqual(one_push.status, cr.SOLVED)
            self.assertEqual(one_push.pushes, 1)
            # A hand-edited solution that no longer solves the level is a failure.
            solution = tmp / "level_00001.sol"
            solution.write_text(one_push.solution.replace("R", "r") + "\n")
            code, out = run_main("--check-solution", tmp / "tiny.txt", solution)
            self.assertEqual(code, 1)
            self.assertIn("REPLAY FAILED", out)

    def test_solver_and_runner_number_a_collection_with_broken_boards_alike(self):
        solver = os.environ["PUSHSOLVE_BINARY"]
        board = "#####\n#@$.#\n#####\n"
        text = ("; A\n" + board + "\n; B\n#####\n#@$.#\n\n#   #\n#####\n\n; C\n" + board
                + "\n; D\n#####\n#\t@$.#\n#####\n\n; E\n" + board)
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            (tmp / "levels.txt").write_text(text)
            subprocess.run([solver, "-in", tmp / "levels.txt", "-out", tmp / "sols.sok", "-level", "all",
                            "-time", "10"], check=True, capture_output=True)
            levels = sl.split_collection(text)
            written = sl.read_solutions_file((tmp / "sols.sok").read_text())
            self.assertEqual([l.title for l in levels], ["A", "B", "C", "D", "E"])
            self.assertEqual([(w.number, w.title, w.rows) for w in written],
                             [(l.number, l.title, l.rows) for l in levels])
            # The solver's note on a broken board is the runner's fault, line for line.
            self.assertEqual([w.note for w in written], [l.fault for l in levels])
            code, out = run_main("check", tmp / "levels.txt", tmp / "sols.sok")
            self.assertEqual(code, 0, out)
            self.assertIn("checked 5 levels: 3 solved, 2 not solved, 0 wrong", out)

    def test_solver_and_check_agree_on_line_ends_and_characters(self):
        solver = os.environ["PUSHSOLVE_BINARY"]
        with tempfile.TemporaryDirectory() as tmp:
            tmp = Path(tmp)
            level, solution, pushes = tmp / "level.txt", tmp / "sol.txt", tmp / "dd.txt"
            pushes.write_bytes(b"DD\n")
            for name, text, _, whole in LINE_END_CASES:
                with self.subTest(name):
                    level.write_bytes(text.encode("utf-8"))
                    subprocess.run([solver, "-in", level, "-out", solution, "-time", "20"],
                                   check=True, capture_output=True)
                    found = solution.read_bytes()
                    self.assertEqual(found != b"", whole, found)
                    # The check reads the file as the solver does: the solver's own solution
                    # passes, and the two pushes pass exactly where the level was read whole.
                    if whole:
                        self.assertEqual(run_main("--check-solution", level, solution)[0], 0)
                    self.assertEqual(run_main("--check-solution", level, pushes)[0] == 0, whole)


if __name__ == "__main__":
    unittest.main()
