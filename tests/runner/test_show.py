"""Tests of --check-solution --show: the boards of the replay, per push and per move, up to
a failing move, and the in-place redraw on a terminal."""

import io
import tempfile
import unittest
from pathlib import Path

from test_collection_runner import run_main

import solution_show  # noqa: E402  (found through the path the runner's tests set)

# A walk down, then two pushes to the right put the box on its goal.
LEVEL = ["######",
         "#@   #",
         "# $ .#",
         "######"]

START = "######\n#@   #\n# $ .#\n######"
AFTER_D = "######\n#    #\n#@$ .#\n######"
AFTER_DR = "######\n#    #\n# @$.#\n######"
AFTER_DRR = "######\n#    #\n#  @*#\n######"
AFTER_DRU = "######\n# @  #\n#  $.#\n######"


def board(heading, grid):
    return heading + "\n" + grid + "\n\n"


SOLVED_DRR = ("level 1 (1): solved, 3 moves, 2 pushes, 1 box line, 1 box change, "
              "1 pushing session, 2 player lines")

# Solution, extra options, the boards expected, exit code, verdict.
CASES = [
    ("dRR", [], [board("start: moves 0 of 3, pushes 0 of 2", START),
                 board("move 2 R: moves 2 of 3, pushes 1 of 2", AFTER_DR),
                 board("move 3 R: moves 3 of 3, pushes 2 of 2", AFTER_DRR)],
     0, SOLVED_DRR),
    ("dRR", ["--moves"], [board("start: moves 0 of 3, pushes 0 of 2", START),
                          board("move 1 d: moves 1 of 3, pushes 0 of 2", AFTER_D),
                          board("move 2 R: moves 2 of 3, pushes 1 of 2", AFTER_DR),
                          board("move 3 R: moves 3 of 3, pushes 2 of 2", AFTER_DRR)],
     0, SOLVED_DRR),
    # The walk before the failing push is shown too: the position the failure happens in.
    ("dRuR", [], [board("start: moves 0 of 4, pushes 0 of 2", START),
                  board("move 2 R: moves 2 of 4, pushes 1 of 2", AFTER_DR),
                  board("move 3 u: moves 3 of 4, pushes 1 of 2", AFTER_DRU)],
     1, "level 1 (1): REPLAY FAILED: move 4 'R' at row 2 column 3: no box to push"),
    ("dRRR", ["--moves"], [board("start: moves 0 of 4, pushes 0 of 3", START),
                           board("move 1 d: moves 1 of 4, pushes 0 of 3", AFTER_D),
                           board("move 2 R: moves 2 of 4, pushes 1 of 3", AFTER_DR),
                           board("move 3 R: moves 3 of 4, pushes 2 of 3", AFTER_DRR)],
     1, "level 1 (1): REPLAY FAILED: move 4 'R' at row 3 column 4: pushes the box into a wall"),
    ("dR", [], [board("start: moves 0 of 2, pushes 0 of 1", START),
                board("move 2 R: moves 2 of 2, pushes 1 of 1", AFTER_DR)],
     1, "level 1 (1): REPLAY FAILED: ends with 1 of 1 boxes off goal"),
    ("dRx", [], [board("start: moves 0 of 0, pushes 0 of 0", START)],
     1, "level 1 (1): garbage: byte b'x' at offset 2"),
]


class ShowTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = Path(self.tmp.name)
        self.level = self.dir / "level.txt"
        self.level.write_text("\n".join(LEVEL) + "\n")
        self.solution = self.dir / "solution.txt"

    def tearDown(self):
        self.tmp.cleanup()

    def test_boards_then_the_verdict_of_check_solution(self):
        for letters, options, boards, code, verdict in CASES:
            with self.subTest(letters=letters, options=options):
                self.solution.write_text(letters + "\n")
                plain_code, plain = run_main("--check-solution", self.level, self.solution)
                self.assertEqual((plain_code, plain), (code, verdict + "\n"))
                got = run_main("--check-solution", self.level, self.solution, "--show",
                               *options)
                self.assertEqual(got, (code, "".join(boards) + plain))

    def test_show_options_need_their_mode(self):
        self.solution.write_text("dRR\n")
        for args in (["--moves"], ["--delay", "1"], ["--show", "--delay", "-1"]):
            with self.subTest(args=args), self.assertRaises(SystemExit) as stop:
                run_main("--check-solution", self.level, self.solution, *args)
            self.assertEqual(stop.exception.code, 2)
        with self.assertRaises(SystemExit):
            run_main(self.level, "--show")


class Terminal(io.StringIO):
    def isatty(self):
        return True


class TerminalShowTest(unittest.TestCase):
    def test_each_board_replaces_the_one_before_after_the_delay(self):
        out, pauses = Terminal(), []
        solution_show.show_solution(LEVEL, "dRR", delay=0.5, stream=out, sleep=pauses.append)
        text = out.getvalue()
        # Three boards of five lines: twice back up five lines and clear, a pause between.
        self.assertEqual(pauses, [0.5, 0.5])
        self.assertEqual(text.count("\x1b[5A\r\x1b[J"), 2)
        last = text.rsplit("\x1b[J", 1)[1]
        self.assertEqual(last, "move 3 R: moves 3 of 3, pushes 2 of 2\n" + AFTER_DRR
                         + "\n\n" + solution_show.SHOW_CURSOR)
        self.assertTrue(text.startswith(solution_show.HIDE_CURSOR))


if __name__ == "__main__":
    unittest.main()
