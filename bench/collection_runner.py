#!/usr/bin/env python3
"""Run pushsolve on every level of a collection and check each solution by replay.

    collection_runner.py [run] COLLECTION [--time T] [--jobs N] [--levels 1-20,25]
                         [--csv OUT.csv] [--json OUT.json] [--solver PATH]
                         [--solver-arg ARG ...]
    collection_runner.py [run] COLLECTION --shard K/N --json SHARD_K.json [...]
    collection_runner.py check LEVELFILE SOLUTIONFILE [--levels N]
                         [--show [--moves] [--delay SECONDS]]
    collection_runner.py check COLLECTION SOLUTIONSFILE [--levels 1-20,25]
    collection_runner.py merge SHARD_0.json SHARD_1.json ... [--csv OUT.csv] [--json OUT.json]
    collection_runner.py plot A.csv B.json ... [-o runs.png] [--label NAME ...]

run is the command when none is named; --check-solution LEVELFILE SOLUTIONFILE is the
older spelling of check and takes the same options.

Each level is written alone (with its title line) to a temporary file and
solved by its own solver process.  Every solution is replayed by the runner, on the
level as it reads it (sokoban_levels), so a solver fault cannot vouch for itself.

A shard runs every N-th level of the collection (or of the --levels selection); merge
puts the shards' result files back together, and refuses files that do not make up one
whole run: a level missing or given twice, or shards with different time limits, solvers,
collections or selections.

check on a solutions file (one that holds boards, as pushsolve -level all writes) checks
it against the collection level by level: each level takes the file's entry of its board,
wherever the file holds it (blanks at the ends of rows aside), as pushsolve -from matches
them, and each of its solutions must replay; a level without one is reported not solved,
with its note, and levels of the file that no level of the collection takes are counted.
A solved level is reported with the six numbers its replay counts (moves, pushes, box
lines, box changes, pushing sessions, player lines), and the check of a solutions file
with their totals.

Exit code: 0 when the run had no solver fault, 1 when any level crashed,
timed out, wrote garbage or failed the replay (or, with check, when the solution does
not solve the level, or any level of a solutions file is wrong), 2 for usage errors, for result files that merge refuses and for a
plot to draw with no matplotlib to draw it.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from plot_runs import add_plot_arguments, plot_command
from result_files import (  # noqa: F401  (the runner's own names, for its callers)
    CRASHED, FAULTS, GARBAGE, INTERRUPTED, NO_OUTPUT, NO_SOLUTION, NUMBER_COLUMNS,
    OUT_OF_MEMORY, REPLAY_FAILED, SOLVED, TIMEOUT, Result, ResultFileError, file_sha256,
    format_summary, format_table, in_shard, merge_result_files, parse_level_selection,
    parse_shard, run_heading, status_text, summarise, write_csv, write_json)
# The cluster scripts read collections through the runner's split_collection and read_text.
from sokoban_levels import (MOVE_LETTERS, NUMBER_NAMES, SOLVER_READ_BYTES, Level,
                            is_solutions_file, level_file_level, numbers_text,
                            read_solutions_file, read_solver_text, read_text, replay,
                            split_collection)
from solution_show import DEFAULT_MOVE_DELAY, DEFAULT_PUSH_DELAY, show_solution

REPO_DIR = Path(__file__).resolve().parent.parent
DEFAULT_SOLVER = REPO_DIR / "build" / "pushsolve"
DEFAULT_TIME = 10
DEFAULT_GRACE = 10.0
# Each solver process reserves about 3.6 GB; leave a little headroom.
MEMORY_PER_JOB = 4 * 1024 ** 3


# ---------------------------------------------------------------- solution files

def classify_output(data: bytes, rows: list[str], need_line_end: bool = True):
    """Judges a solution file's bytes: (status, detail, letters or None)."""
    if data in (b"", b"\n", b"\r\n"):
        # No moves, with or without a line end: a solution only of a level solved as it stands.
        if replay(rows, "").ok:
            return SOLVED, "", ""
        return NO_SOLUTION, "", None
    if data.rstrip(b"\r\n") == b"Out of memory.":
        return OUT_OF_MEMORY, "", None
    if data.endswith(b"\r\n"):
        body = data[:-2]
    elif data.endswith(b"\n"):
        body = data[:-1]
    elif need_line_end:
        return GARBAGE, "solution line has no line end", None
    else:
        body = data
    for offset, byte in enumerate(body):
        if chr(byte) not in MOVE_LETTERS:
            return GARBAGE, f"byte {bytes([byte])!r} at offset {offset}", None
    letters = body.decode("ascii")
    result = replay(rows, letters)
    if not result.ok:
        return REPLAY_FAILED, result.reason, letters
    return SOLVED, "", letters


# ---------------------------------------------------------------- solving

class ProcessRegistry:
    """Live solver processes, so an interrupted run can end them."""

    def __init__(self):
        self._lock = threading.Lock()
        self._live: set[subprocess.Popen] = set()
        self.stopping = threading.Event()

    def add(self, proc):
        with self._lock:
            self._live.add(proc)

    def discard(self, proc):
        with self._lock:
            self._live.discard(proc)

    def kill_all(self):
        self.stopping.set()
        with self._lock:
            for proc in self._live:
                _kill_group(proc)


def _kill_group(proc: subprocess.Popen):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def _signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


def run_level(level: Level, solver: str, time_limit: int, grace: float, workdir: Path,
              registry: ProcessRegistry | None = None, solver_args: tuple = (),
              cores: int | None = None) -> Result:
    """Runs the solver on one level, solver_args after its own options (and -cores when
    `cores` is given), and judges what it left behind."""
    level_file = workdir / f"level_{level.number:05d}.txt"
    solution_file = workdir / f"level_{level.number:05d}.sol"
    log_file = workdir / f"level_{level.number:05d}.log"
    level_file.write_text(level.text(), encoding="ascii", errors="replace")
    solution_file.unlink(missing_ok=True)
    result = Result(level.number, level.title, NO_SOLUTION)
    if registry and registry.stopping.is_set():
        result.status = INTERRUPTED
        return result
    if level.fault:
        # A board that a stray line breaks is no level; the solver would read a part of it.
        result.detail = level.fault
        return result
    command = [solver, "-in", str(level_file), "-out", str(solution_file), "-time", str(time_limit),
               *solver_args]
    if cores is not None:
        command += ["-cores", str(cores)]
    started = time.monotonic()
    with open(log_file, "wb") as log:
        # A session of its own lets a hang be killed with every child it started.
        proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                start_new_session=True)
    if registry:
        registry.add(proc)
    # A blocking wait sees the exit at once; wait(timeout=) polls with growing sleeps and
    # would round short runs up to its steps (16, 32, 64 ms, then every 50 ms).
    killed = threading.Event()

    def kill():
        killed.set()
        _kill_group(proc)

    timer = threading.Timer(time_limit + grace, kill)
    timer.daemon = True
    timer.start()
    try:
        code = proc.wait()
    finally:
        timer.cancel()
        if registry:
            registry.discard(proc)
    result.seconds = round(time.monotonic() - started, 3)  # as the files keep it
    if killed.is_set():
        result.status = TIMEOUT
        result.detail = f"killed after {time_limit + grace:g} s"
        return result
    if registry and registry.stopping.is_set():
        result.status = INTERRUPTED
        return result
    if code != 0:
        result.status = CRASHED
        result.detail = _signal_name(-code) if code < 0 else f"exit code {code}"
        first = log_file.read_bytes().decode("utf-8", "replace").strip().splitlines()
        if first:
            result.detail += ": " + first[0][:120]
        return result
    if not solution_file.exists():
        result.status = NO_OUTPUT
        return result
    status, detail, letters = classify_output(solution_file.read_bytes(), level.rows)
    result.status, result.detail = status, detail
    if letters is not None:
        result.solution = letters
        result.moves = len(letters)
        result.pushes = sum(1 for ch in letters if ch.isupper())
    if status == SOLVED:
        counted = replay(level.rows, letters)
        for column, value in zip(NUMBER_COLUMNS, counted.numbers()[2:]):
            setattr(result, column, value)
    return result


def read_meminfo() -> str:
    try:
        return Path("/proc/meminfo").read_text()
    except OSError:
        return ""


def available_cores() -> int:
    try:
        return len(os.sched_getaffinity(0))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def default_jobs(meminfo: str | None = None, cores: int | None = None,
                 searches: int = 2) -> int:
    """The smaller of the core count and free memory / 4 GB, at least 1, for solvers that
    run the pair of searches; a solver that runs more takes a core and 2 GB for each."""
    meminfo = read_meminfo() if meminfo is None else meminfo
    cores = available_cores() if cores is None else cores
    fields = {}
    for line in meminfo.splitlines():
        m = re.match(r"(\w+):\s+(\d+)\s*kB", line)
        if m:
            fields[m.group(1)] = int(m.group(2)) * 1024
    free = fields.get("MemAvailable", fields.get("MemFree"))
    if free is None:
        return 1  # memory unknown: one solver at a time is the only safe choice
    per_job = MEMORY_PER_JOB * max(searches, 2) // 2
    return max(1, min(cores // max(searches, 2), free // per_job)) if searches > 2 else \
        max(1, min(cores, free // MEMORY_PER_JOB))


# ---------------------------------------------------------------- progress

class Progress:
    """A rewritten line on a terminal; otherwise a line every tenth or every interval."""

    def __init__(self, total: int, stream=None, is_tty: bool | None = None,
                 interval: float = 30.0, clock=time.monotonic):
        self.total = total
        self.stream = stream if stream is not None else sys.stdout
        self.is_tty = self.stream.isatty() if is_tty is None else is_tty
        self.interval = interval
        self.clock = clock
        self.started = clock()
        self.last_print = self.started
        self.next_tenth = 1
        self.width = 0

    def line(self, done: int, solved: int) -> str:
        elapsed = int(self.clock() - self.started)
        return (f"done {done} of {self.total}, solved {solved}, left {self.total - done}"
                f" [{elapsed // 60}:{elapsed % 60:02d}]")

    def update(self, done: int, solved: int):
        now = self.clock()
        text = self.line(done, solved)
        if self.is_tty:
            self.stream.write("\r" + text.ljust(self.width))
            self.width = len(text)
            self.stream.flush()
            return
        tenth_reached = False
        while self.next_tenth <= 10 and done >= math.ceil(self.total * self.next_tenth / 10):
            self.next_tenth += 1
            tenth_reached = True
        if tenth_reached or now - self.last_print >= self.interval:
            self.stream.write(text + "\n")
            self.stream.flush()
            self.last_print = now

    def clear(self):
        if self.is_tty and self.width:
            self.stream.write("\r" + " " * self.width + "\r")
            self.stream.flush()
            self.width = 0


def run_collection(levels: list[Level], solver: str, time_limit: int, grace: float,
                   jobs: int, progress: Progress | None = None,
                   solver_args: tuple = (), cores: int | None = None) -> list[Result]:
    """Solves the levels on `jobs` parallel processes; results in level order.

    On Ctrl-C the live solvers are killed and the levels finished so far are
    returned."""
    registry = ProcessRegistry()
    results: list[Result] = []
    with tempfile.TemporaryDirectory(prefix="pushsolve-run-") as tmp:
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
        pending = {pool.submit(run_level, level, solver, time_limit, grace, Path(tmp), registry,
                               tuple(solver_args), cores)
                   for level in levels}
        try:
            while pending:
                done, pending = concurrent.futures.wait(
                    pending, timeout=1.0, return_when=concurrent.futures.FIRST_COMPLETED)
                results.extend(f.result() for f in done)
                if progress:
                    progress.update(len(results), sum(r.status == SOLVED for r in results))
        except KeyboardInterrupt:
            registry.kill_all()
            pool.shutdown(wait=True, cancel_futures=True)
            results.extend(f.result() for f in pending if f.done() and not f.cancelled())
            results = [r for r in results if r.status != INTERRUPTED]
            if progress:
                progress.clear()
            print(f"interrupted: {len(results)} of {len(levels)} levels finished",
                  file=sys.stderr)
        else:
            pool.shutdown(wait=True)
    if progress:
        progress.clear()
    return sorted(results, key=lambda r: r.number)


# ---------------------------------------------------------------- command line

def check_solutions_file(level_path: str, solutions_text: str, selection: str | None) -> int:
    """Checks a solutions file (pushsolve -level all writes one) against the collection,
    level by level: the same board, and every solution it gives replayed. Prints a line per
    level, solved, not solved or WRONG, and a summary; 1 when any level is wrong."""
    levels = split_collection(read_text(level_path))
    if not levels:
        print(f"{level_path}: no level found", file=sys.stderr)
        return 2
    given = read_solutions_file(solutions_text)
    numbers = (parse_level_selection(selection, len(levels)) if selection
               else range(1, len(levels) + 1))
    # Each level takes the entry of its board, wherever the file holds it (a run of some
    # levels, levels appended out of order), as pushsolve's -from matches them; blanks at
    # the ends of rows aside. The k-th level of a board that the collection holds twice
    # takes the k-th entry of that board.
    def board(rows):
        return tuple(row.rstrip(" \t") for row in rows)
    entries_of_board = {}
    for entry in given:
        entries_of_board.setdefault(board(entry.rows), []).append(entry)
    entry_of, taken = {}, {}
    for level in levels:
        key = board(level.rows)
        if key in entries_of_board:
            k = taken.get(key, 0)
            taken[key] = k + 1
            entry_of[level.number] = entries_of_board[key][min(k, len(entries_of_board[key]) - 1)]
    left_over = sum(max(0, len(entries) - taken.get(key, 0))
                    for key, entries in entries_of_board.items())
    counts = {"solved": 0, "not solved": 0, "WRONG": 0}
    totals = [0] * len(NUMBER_NAMES)
    for number in numbers:
        level = levels[number - 1]
        entry = entry_of.get(number)
        verdict, detail = "WRONG", ""
        in_place = given[number - 1] if number <= len(given) else None
        if entry is None and in_place is not None and board(in_place.rows) not in taken:
            # The file's entry in this level's place has a board of no level: an edited one.
            detail = (f"its board in the solutions file is not the collection's: the file's level "
                      f"{number} ({in_place.title}) has a board of no level of the collection")
        elif entry is None:
            detail = "not in the solutions file"
        elif entry.solutions:
            for letters in entry.solutions:
                result = replay(level.rows, letters)
                if not result.ok:
                    detail = result.reason
                    if entry.bad_line is not None:
                        detail += (f" (a Solution section's moves end before line "
                                   f"{entry.bad_line_number}, {entry.bad_line!r}, which is no moves)")
                    break
            else:
                # The first solution is the one the file gives for the level.
                counted = replay(level.rows, entry.solutions[0]).numbers()
                totals = [total + count for total, count in zip(totals, counted)]
                verdict, detail = "solved", numbers_text(counted)
        else:
            verdict = "not solved"
            detail = entry.note or "no solution given"
        counts[verdict] += 1
        separator = ", " if verdict == "solved" else ": "
        print(f"level {number} ({level.title}): {verdict}{separator}{detail}")
    # A file may keep levels that the collection no longer holds: said, and not wrong.
    if left_over:
        print(f"the solutions file holds {len(given)} levels, {left_over} of them for no level of "
              "the collection (a board it does not hold, or holds fewer times)")
    in_all = f"; solved levels in all: {numbers_text(totals)}" if counts["solved"] else ""
    print(f"checked {len(numbers)} levels: {counts['solved']} solved, "
          f"{counts['not solved']} not solved, {counts['WRONG']} wrong{in_all}")
    return 1 if counts["WRONG"] else 0


def check_solution(level_path: str, solution_path: str, selection: str | None,
                   show: dict | None = None) -> int:
    """Replays one solution and prints the verdict; with show (options of show_solution)
    the boards of the replay come first. A solutions file (levels with their solutions) is
    checked level by level against the collection."""
    solution_data = Path(solution_path).read_bytes()
    solutions_text = solution_data.decode("utf-8", errors="replace")
    if is_solutions_file(solutions_text):
        if show is not None:
            print("--show replays one solution, not a solutions file", file=sys.stderr)
            return 2
        return check_solutions_file(level_path, solutions_text, selection)
    # Without --levels the solution is of the level the solver reads from the file itself,
    # which lies within its first bytes; --levels numbers the levels of the whole collection,
    # each of which the runner hands to the solver alone.
    if selection:
        levels = split_collection(read_text(level_path))
    else:
        alone = level_file_level(read_solver_text(level_path))
        levels = [alone] if alone else []
    if not levels:
        where = "" if selection else f" in the first {SOLVER_READ_BYTES:,} bytes, all the solver reads"
        print(f"{level_path}: no level found{where}", file=sys.stderr)
        return 2
    number = 1
    if selection:
        chosen = parse_level_selection(selection, len(levels))
        if len(chosen) != 1:
            print("--levels must name one level with --check-solution", file=sys.stderr)
            return 2
        number = chosen[0]
    level = levels[number - 1]
    status, detail, letters = classify_output(solution_data, level.rows, need_line_end=False)
    if show is not None:
        show_solution(level.rows, letters or "", **show)
    name = f"level {level.number} ({level.title})"
    if status == SOLVED:
        print(f"{name}: solved, {numbers_text(replay(level.rows, letters).numbers())}")
        return 0
    print(f"{name}: {status}" + (f": {detail}" if detail else ""))
    return 1


def show_options(parser: argparse.ArgumentParser, args, with_check: bool = True) -> dict | None:
    """The options of show_solution that --show, --moves and --delay give, or None without
    --show; a misplaced one is a usage error."""
    if (args.moves or args.delay is not None) and not args.show:
        parser.error("--moves and --delay go with --show")
    if args.show and not with_check:
        parser.error("--show goes with --check-solution")
    if args.delay is not None and args.delay < 0:
        parser.error("--delay must not be negative")
    return dict(per_move=args.moves, delay=args.delay) if args.show else None


def add_show_arguments(parser: argparse.ArgumentParser, shown: bool = True):
    def text(words):
        return words if shown else argparse.SUPPRESS

    parser.add_argument("--show", action="store_true",
                        help=text("draw the level after every push, in place and at a "
                                  "readable pace on a terminal"))
    parser.add_argument("--moves", action="store_true",
                        help=text("with --show: draw the level after every move"))
    parser.add_argument("--delay", type=float, metavar="SECONDS",
                        help=text("with --show: seconds per board on a terminal (default "
                                  f"{DEFAULT_PUSH_DELAY:g} per push, {DEFAULT_MOVE_DELAY:g} "
                                  "per move)"))


def add_run_arguments(parser: argparse.ArgumentParser):
    parser.add_argument("collection", nargs="?", help="collection file of XSB levels")
    parser.add_argument("--time", type=int, default=DEFAULT_TIME,
                        help=f"solver time limit per level in seconds (default {DEFAULT_TIME})")
    parser.add_argument("--grace", type=float, default=DEFAULT_GRACE,
                        help="seconds past the limit before a solver is killed "
                             f"(default {DEFAULT_GRACE:g})")
    parser.add_argument("--jobs", type=int, help="parallel solvers (default: cores and "
                        "free memory / 4 GB, whichever is smaller; with --cores N above 2, "
                        "cores / N and free memory / (2 GB x N))")
    parser.add_argument("--cores", type=int,
                        help="passed to every solver as -cores N: searches at once "
                             "(the solver's default, 2, when absent)")
    parser.add_argument("--solver", default=str(DEFAULT_SOLVER),
                        help="solver binary (default: build/pushsolve in the repository)")
    parser.add_argument("--solver-arg", action="append", default=[], metavar="ARG",
                        help="one more argument for every solver command, after its own; "
                             "repeat for more, and write one that starts with '-' as "
                             "--solver-arg=-config")
    parser.add_argument("--levels", help="levels to run, e.g. 1-20,25")
    parser.add_argument("--shard", metavar="K/N",
                        help="run only shard K of N (K from 0 to N-1): the levels whose "
                             "number minus 1 leaves K when divided by N")
    parser.add_argument("--csv", help="write the results as CSV to this file")
    parser.add_argument("--json", help="write the results and summary as JSON to this file")
    # The older spelling of check, which takes run's other options and leaves them unused.
    parser.add_argument("--check-solution", nargs=2, metavar=("LEVELFILE", "SOLUTIONFILE"),
                        help=argparse.SUPPRESS)
    add_show_arguments(parser, shown=False)


def add_check_arguments(parser: argparse.ArgumentParser):
    parser.add_argument("level_file", metavar="LEVELFILE", help="level or collection file")
    parser.add_argument("solution_file", metavar="SOLUTIONFILE",
                        help="solution file: one line of move letters, or a solutions file "
                             "of the collection's levels (pushsolve -level all)")
    parser.add_argument("--levels", metavar="N",
                        help="the level of the file to check (default: the first); with a "
                             "solutions file, the levels to check, e.g. 1-20,25 (default: "
                             "all)")
    add_show_arguments(parser)


def add_merge_arguments(parser: argparse.ArgumentParser):
    parser.add_argument("files", nargs="+", help="CSV or JSON result files, one per shard")
    parser.add_argument("--csv", help="write the merged results as CSV to this file")
    parser.add_argument("--json", help="write the merged results and summary as JSON")


def check_command(parser: argparse.ArgumentParser, args, level_file: str,
                  solution_file: str) -> int:
    show = show_options(parser, args)
    try:
        return check_solution(level_file, solution_file, args.levels, show)
    except (OSError, ValueError) as err:
        print(err, file=sys.stderr)
        return 2


def run_command(parser: argparse.ArgumentParser, args) -> int:
    if args.check_solution:
        return check_command(parser, args, *args.check_solution)
    show_options(parser, args, with_check=False)  # no solution to show: a usage error
    try:
        if not args.collection:
            parser.error("a collection file is needed")
        shard = parse_shard(args.shard) if args.shard else None
        solver = Path(args.solver)
        if not solver.is_file() or not os.access(solver, os.X_OK):
            print(f"solver not found or not executable: {solver}", file=sys.stderr)
            return 2
        levels = split_collection(read_text(args.collection))
        if not levels:
            print(f"{args.collection}: no level found", file=sys.stderr)
            return 2
        settings = {"collection": args.collection,
                    "collection_sha256": file_sha256(args.collection),
                    "collection_levels": len(levels), "selection": args.levels,
                    "shard": f"{shard[0]}/{shard[1]}" if shard else None,
                    "solver": str(solver), "solver_sha256": file_sha256(solver),
                    "solver_args": list(args.solver_arg),
                    "time": args.time, "grace": args.grace, "cores": args.cores}
        if args.levels:
            levels = [levels[n - 1] for n in parse_level_selection(args.levels, len(levels))]
        if shard:
            levels = [level for level in levels if in_shard(level.number, shard)]
    except (OSError, ValueError) as err:
        print(err, file=sys.stderr)
        return 2
    if args.cores is not None and args.cores < 1:
        parser.error("--cores must be at least 1")
    jobs = args.jobs if args.jobs else default_jobs(searches=args.cores or 2)
    if jobs < 1:
        parser.error("--jobs must be at least 1")
    settings["jobs"] = jobs

    collection = args.collection + (f" (shard {settings['shard']})" if shard else "")
    print(run_heading(len(levels), dict(settings, collection=collection), f"{jobs} jobs"),
          flush=True)
    results = run_collection(levels, str(solver), args.time, args.grace, jobs,
                             Progress(len(levels)), args.solver_arg, args.cores)
    summary = summarise(results)
    for line in format_table(results) + format_summary(summary):
        print(line)
    settings["date"] = time.strftime("%Y-%m-%d %H:%M:%S")
    if args.csv:
        write_csv(args.csv, results, settings)
    if args.json:
        write_json(args.json, results, summary, settings)
    return 1 if any(r.status in FAULTS for r in results) else 0


def merge_command(args) -> int:
    try:
        settings, results = merge_result_files(args.files)
    except ResultFileError as err:
        print(err, file=sys.stderr)
        return 2
    summary = summarise(results)
    print(run_heading(len(results), settings, f"merged from {len(args.files)} files"))
    for line in format_table(results) + format_summary(summary):
        print(line)
    try:
        if args.csv:
            write_csv(args.csv, results, settings)
        if args.json:
            write_json(args.json, results, summary, settings)
    except OSError as err:
        print(err, file=sys.stderr)
        return 2
    return 1 if any(r.status in FAULTS for r in results) else 0


COMMANDS = ("run", "check", "merge", "plot")


def command_parsers() -> tuple[argparse.ArgumentParser, dict[str, argparse.ArgumentParser]]:
    """The parser of the whole command line and that of each command, by name."""
    parser = argparse.ArgumentParser(
        prog="collection_runner.py",
        description="Run pushsolve on a level collection and replay-check every solution, "
                    "check one solution, merge the result files of shards, compare runs.",
        epilog="Without a command the arguments are run's: collection_runner.py COLLECTION "
               "[options]. collection_runner.py --check-solution LEVELFILE SOLUTIONFILE "
               "[options] is the older spelling of check. See COMMAND --help.")
    commands = parser.add_subparsers(dest="command", title="commands", metavar="COMMAND")
    parsers = {
        "run": commands.add_parser(
            # Named as the line without a command, whose usage errors these are.
            "run", prog="collection_runner.py",
            help="run the solver on every level of a collection and replay each solution "
                 "(the default command)",
            description="Run pushsolve on a level collection and replay-check every "
                        "solution.",
            epilog="run is the command when none is named. --check-solution LEVELFILE "
                   "SOLUTIONFILE [--levels N] [--show [--moves] [--delay SECONDS]] is the "
                   "older spelling of check (see check --help)."),
        "check": commands.add_parser(
            "check", help="replay one solution file on one level, or a solutions file on "
                          "every level of its collection",
            description="Replay one solution file on one level (the first of the file, or "
                        "the one --levels names) and print the verdict; with --show the "
                        "boards of the replay come first. A solutions file (the levels with "
                        "their solutions, as pushsolve -level all writes it) is checked "
                        "against the collection level by level: solved, not solved or "
                        "WRONG."),
        "merge": commands.add_parser(
            "merge", help="join the result files of the shards of one run",
            description="Join the result files of the shards of one run into the table and "
                        "summary of the whole run."),
        "plot": commands.add_parser(
            "plot", help="compare runs in a cactus plot and a table",
            description="Compare runs: a cactus plot of their result files (levels solved "
                        "against seconds per level, each run's times sorted) and a table."),
    }
    add_run_arguments(parsers["run"])
    add_check_arguments(parsers["check"])
    add_merge_arguments(parsers["merge"])
    add_plot_arguments(parsers["plot"])
    return parser, parsers


def main(argv: list[str] | None = None) -> int:
    argv = sys.argv[1:] if argv is None else [str(a) for a in argv]
    # Without a command the line is run's, as it was before there were commands.
    if not argv or argv[0] not in COMMANDS + ("-h", "--help"):
        argv = ["run", *argv]
    parser, parsers = command_parsers()
    args, extra = parser.parse_known_args(argv)
    command = parsers[args.command]
    if extra:  # said by the command's parser, with its usage, not by the outer one
        command.error("unrecognized arguments: " + " ".join(extra))
    if args.command == "check":
        return check_command(command, args, args.level_file, args.solution_file)
    if args.command == "merge":
        return merge_command(args)
    if args.command == "plot":
        return plot_command(command, args, argv[1:])
    return run_command(command, args)


if __name__ == "__main__":
    sys.exit(main())
