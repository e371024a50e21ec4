#!/usr/bin/env python3
"""Stress run: the solver on generated large and adversarial levels, with a short time limit.

    stress_run.py [--seeds 0-99] [--kinds maze,ring] [--time 1] [--jobs N] [--late 0.5]
                  [--early SECONDS] [--grace SECONDS] [--solver PATH] [--keep DIR]
    stress_run.py --write COLLECTION [--seeds ...] [--kinds ...]
    stress_run.py --collection FILE [--time 1] [...]

Each seed of the range gets a level, the kinds taken in turn (stress_levels.generate);
--collection runs the levels of a collection file instead, level n as "file n".
Every level is solved by its own solver process; the run reports, per level, how long it
ran past the time limit (wall time minus limit), its peak resident memory (the kernel's
count for that process, from wait4), its verdict and the replay of its solution, and at
the end a summary of them all.

A level fails when the solver crashed (a signal, an exit code other than 0, or a sanitizer
report in its output), hung (killed --grace seconds past the limit), wrote garbage or no
solution file, wrote a solution that does not replay, ran later than --late past the
limit, or, with --early, ended unsolved more than that many seconds before the limit.

Exit code: 0 when no level failed, 1 when one did, 2 for usage errors.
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
from dataclasses import dataclass
from pathlib import Path

import stress_levels as st
from sokoban_levels import numbers_text, read_text, split_collection
from collection_runner import DEFAULT_SOLVER, classify_output, default_jobs
from result_files import (CRASHED, GARBAGE, NO_OUTPUT, REPLAY_FAILED, SOLVED, TIMEOUT)

DEFAULT_TIME = 1
DEFAULT_LATE = 0.5
DEFAULT_SEEDS = "0-99"
MIN_GRACE = 5.0
GENERATOR_ERROR = "generator error"
# The kind of a level read from --collection; its seed is its number in the file.
FILE_KIND = "file"
# The levels of --collection by number, read once before the run.
collection_levels: dict[int, st.StressLevel] = {}
# Verdicts that fail a level whatever its timing.
FAILING = frozenset({CRASHED, TIMEOUT, GARBAGE, REPLAY_FAILED, NO_OUTPUT, GENERATOR_ERROR})
# What a sanitized build prints when it finds a fault (UBSan may go on and exit 0).
SANITIZER_REPORT = re.compile(r"ERROR: \w*Sanitizer|WARNING: ThreadSanitizer|runtime error:")


@dataclass
class Outcome:
    kind: str
    seed: int
    status: str
    detail: str = ""
    late: float | None = None      # seconds of wall time past the limit (negative: earlier)
    memory_kb: int | None = None   # peak resident memory of the solver process
    moves: int | None = None
    pushes: int | None = None
    failure: str = ""              # why the level fails; empty when it does not
    level: st.StressLevel | None = None


# ---------------------------------------------------------------- one solver run

@dataclass
class SolverExit:
    code: int           # exit code, or minus the signal number
    seconds: float      # wall time from the start to the exit
    memory_kb: int
    killed: bool


def max_rss_kb(usage) -> int:
    # Linux counts ru_maxrss in kilobytes, macOS in bytes.
    return usage.ru_maxrss // 1024 if sys.platform == "darwin" else usage.ru_maxrss


class LiveSolvers:
    """The process groups of the solvers running now, so that Ctrl-C can end them."""

    def __init__(self):
        self.lock = threading.Lock()
        self.groups: set[int] = set()
        self.stopping = threading.Event()

    def kill_all(self):
        self.stopping.set()
        with self.lock:
            for pid in self.groups:
                _kill_group(pid)


def _kill_group(pid: int):
    try:
        os.killpg(pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def run_solver(command: list[str], log_path: Path, deadline: float,
               live: LiveSolvers | None = None) -> SolverExit:
    """Runs the command in a session of its own; kills the session `deadline` seconds after
    the start.  The exit is seen by a blocking wait (no polling steps in the timing), and
    the process is reaped by wait4, whose resource use is that of this process alone."""
    started = time.monotonic()
    with open(log_path, "wb") as log:
        proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                start_new_session=True)
    lock = threading.Lock()
    state = {"exited": False, "killed": False}
    if live:
        with live.lock:
            live.groups.add(proc.pid)

    def kill():
        # Under the lock, and only before the exit is seen: a reaped pid may be reused.
        with lock:
            if not state["exited"]:
                state["killed"] = True
                _kill_group(proc.pid)

    timer = threading.Timer(deadline, kill)
    timer.daemon = True
    timer.start()
    try:
        os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOWAIT)   # exited, not yet reaped
        seconds = time.monotonic() - started
        with lock:
            state["exited"] = True
    finally:
        timer.cancel()
        if live:
            with live.lock:
                live.groups.discard(proc.pid)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return SolverExit(proc.returncode, seconds, max_rss_kb(usage), state["killed"])


def _signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


def judge(level: st.StressLevel, run: SolverExit, log: str, solution: bytes | None,
          time_limit: int, late_limit: float, grace: float,
          early_limit: float | None = None) -> Outcome:
    """The verdict on one run, and whether the level fails."""
    out = Outcome(level.kind, level.seed, SOLVED, late=round(run.seconds - time_limit, 3),
                  memory_kb=run.memory_kb, level=level)
    report = next((line.strip() for line in log.splitlines() if SANITIZER_REPORT.search(line)),
                  None)
    if run.killed:
        out.status, out.detail = TIMEOUT, f"killed {grace:g} s past the limit"
    elif run.code != 0 or report:
        out.status = CRASHED
        out.detail = (_signal_name(-run.code) if run.code < 0 else f"exit code {run.code}")
        first = report or next((line.strip() for line in log.splitlines() if line.strip()), "")
        if first:
            out.detail += ": " + first[:160]
    elif solution is None:
        out.status = NO_OUTPUT
    else:
        out.status, out.detail, letters = classify_output(solution, level.rows)
        if letters is not None:
            out.moves = len(letters)
            out.pushes = sum(1 for ch in letters if ch.isupper())
    if out.status in FAILING:
        out.failure = out.status
    elif out.late > late_limit:
        out.failure = f"{out.late:.2f} s past the limit"
    elif early_limit is not None and out.status != SOLVED and -out.late > early_limit:
        out.failure = f"ended unsolved {-out.late:.2f} s before the limit"
    return out


def stress_level(kind: str, seed: int, solver: str, time_limit: int, late_limit: float,
                 grace: float, workdir: Path, live: LiveSolvers | None = None,
                 early_limit: float | None = None) -> Outcome:
    try:
        level = collection_levels[seed] if kind == FILE_KIND else st.generate(kind, seed)
    except Exception as err:  # a generator fault is reported with the level it spoiled
        return Outcome(kind, seed, GENERATOR_ERROR, f"{type(err).__name__}: {err}",
                       failure=GENERATOR_ERROR)
    if live and live.stopping.is_set():
        return Outcome(kind, seed, "interrupted", level=level)
    name = f"{kind}_{seed}"
    level_file, solution_file, log_file = (workdir / (name + suffix)
                                           for suffix in (".xsb", ".sol", ".log"))
    level_file.write_text(level.text(), encoding="ascii")
    solution_file.unlink(missing_ok=True)
    run = run_solver([solver, "-in", str(level_file), "-out", str(solution_file),
                      "-time", str(time_limit)], log_file, time_limit + grace, live)
    if live and live.stopping.is_set():
        return Outcome(kind, seed, "interrupted", level=level)
    solution = solution_file.read_bytes() if solution_file.exists() else None
    log = log_file.read_bytes().decode("utf-8", "replace")
    return judge(level, run, log, solution, time_limit, late_limit, grace, early_limit)


# ---------------------------------------------------------------- report

def percentile(values: list[float], share: float) -> float:
    """The nearest-rank percentile: the smallest value that share of the values do not exceed."""
    ordered = sorted(values)
    return ordered[max(0, math.ceil(share * len(ordered)) - 1)]


def megabytes(kb: int | None) -> str:
    return "-" if kb is None else f"{kb / 1024:.1f} MB"


def outcome_line(out: Outcome) -> str:
    late = "-" if out.late is None else f"{out.late:+.2f} s"
    counts = numbers_text((out.moves, out.pushes)) if out.moves is not None else ""
    text = (f"{out.kind:>8} {out.seed:>6}  {out.status:<14} late {late:>8}  "
            f"memory {megabytes(out.memory_kb):>10}  {counts}")
    if out.detail:
        text += f"  ({out.detail})"
    if out.failure:
        text += f"  FAILS: {out.failure}"
    return text.rstrip()


def summary_lines(outcomes: list[Outcome], time_limit: int, late_limit: float) -> list[str]:
    counts: dict[str, int] = {}
    for out in outcomes:
        counts[out.status] = counts.get(out.status, 0) + 1
    lines = [f"levels {len(outcomes)}: "
             + ", ".join(f"{status} {n}" for status, n in sorted(counts.items(),
                                                                key=lambda kv: -kv[1]))]
    late = [out.late for out in outcomes if out.late is not None]
    memory = [out.memory_kb for out in outcomes if out.memory_kb is not None]
    if late:
        lines.append(f"lateness (wall time minus the {time_limit} s limit): "
                     f"max {max(late):+.3f} s, 99th percentile {percentile(late, 0.99):+.3f} s, "
                     f"95th percentile {percentile(late, 0.95):+.3f} s")
    unsolved = [out.late for out in outcomes if out.late is not None and out.status != SOLVED]
    if unsolved:
        lines.append(f"unsolved runs ({len(unsolved)}): ended from {min(unsolved):+.3f} s to "
                     f"{max(unsolved):+.3f} s against the limit")
    if memory:
        lines.append(f"peak resident memory: max {megabytes(max(memory))}, "
                     f"99th percentile {megabytes(percentile(memory, 0.99))}")
    failing = [out for out in outcomes if out.failure]
    if failing:
        lines.append(f"FAILING: {len(failing)} level(s) (late means more than "
                     f"{late_limit:g} s past the limit):")
        lines += [f"  {out.kind} seed {out.seed}: {out.failure}"
                  + (f" ({out.detail})" if out.detail and out.detail != out.failure else "")
                  for out in failing]
    else:
        lines.append("no level failed")
    return lines


# ---------------------------------------------------------------- command line

def parse_seeds(text: str) -> list[int]:
    """'0-99' or '3,7,10-12' -> the seeds in the order given, each once."""
    seeds: list[int] = []
    for part in text.split(","):
        m = re.fullmatch(r"\s*(\d+)\s*(?:-\s*(\d+)\s*)?", part)
        if not m:
            raise ValueError(f"bad seed range {part.strip()!r}: give FIRST-LAST or a number")
        low, high = int(m.group(1)), int(m.group(2) or m.group(1))
        if low > high:
            raise ValueError(f"seed range {part.strip()!r} runs backwards")
        seeds += [s for s in range(low, high + 1) if s not in seeds]
    return seeds


def parse_kinds(text: str) -> list[str]:
    kinds = [k.strip() for k in text.split(",") if k.strip()]
    unknown = [k for k in kinds if k not in st.KINDS]
    if unknown or not kinds:
        raise ValueError(f"unknown kind(s) {', '.join(unknown) or text!r}; kinds: "
                         + ", ".join(st.KINDS))
    return kinds


def write_collection(path: str, plan: list[tuple[str, int]]):
    with open(path, "w", encoding="ascii") as f:
        for kind, seed in plan:
            f.write(st.generate(kind, seed).text() + "\n")


def run_all(plan: list[tuple[str, int]], solver: str, time_limit: int, late_limit: float,
            grace: float, jobs: int, stream=None, early_limit: float | None = None) -> list[Outcome]:
    """Runs every level on `jobs` parallel solvers, printing each line as it finishes;
    returns the outcomes in plan order (on Ctrl-C, those finished so far)."""
    stream = stream or sys.stdout
    live = LiveSolvers()
    done: list[Outcome] = []
    with tempfile.TemporaryDirectory(prefix="pushsolve-stress-") as tmp:
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
        futures = {pool.submit(stress_level, kind, seed, solver, time_limit, late_limit,
                               grace, Path(tmp), live, early_limit): i
                   for i, (kind, seed) in enumerate(plan)}
        order: dict[int, Outcome] = {}
        try:
            for future in concurrent.futures.as_completed(futures):
                out = future.result()
                order[futures[future]] = out
                print(f"{len(order):>5}/{len(plan)} " + outcome_line(out), file=stream,
                      flush=True)
        except KeyboardInterrupt:
            live.kill_all()
            pool.shutdown(wait=True, cancel_futures=True)
            for future, i in futures.items():
                if future.done() and not future.cancelled() and i not in order:
                    order[i] = future.result()
            print(f"interrupted: {len(order)} of {len(plan)} levels finished", file=sys.stderr)
        else:
            pool.shutdown(wait=True)
        done = [order[i] for i in sorted(order) if order[i].status != "interrupted"]
    return done


def build_parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="stress_run.py",
        description="Run pushsolve on generated large and adversarial levels (solvable by "
                    "construction) and report lateness, peak memory, "
                    "verdicts and replays.",
        epilog="Kinds: " + ", ".join(st.KINDS) + ". Exit code 0 when no level failed, 1 "
               "when one did, 2 for usage errors.")
    parser.add_argument("--seeds", default=DEFAULT_SEEDS,
                        help=f"seeds to run, e.g. 0-299 or 5,9,20-30 (default {DEFAULT_SEEDS}); "
                             "seed i of the list gets kind i modulo the number of kinds")
    parser.add_argument("--kinds", default=",".join(st.KINDS),
                        help="kinds to take in turn, comma-separated (default: all)")
    parser.add_argument("--time", type=int, default=DEFAULT_TIME,
                        help=f"solver time limit in whole seconds (default {DEFAULT_TIME})")
    parser.add_argument("--late", type=float, default=DEFAULT_LATE,
                        help="seconds past the limit from which a level fails "
                             f"(default {DEFAULT_LATE:g})")
    parser.add_argument("--early", type=float,
                        help="seconds before the limit from which a level that ends unsolved "
                             "fails (default: none)")
    parser.add_argument("--grace", type=float,
                        help="seconds past the limit before a solver is killed and judged a "
                             f"timeout (default {MIN_GRACE:g}, or --late plus {MIN_GRACE:g} when "
                             "that is more)")
    parser.add_argument("--jobs", type=int, help="parallel solvers (default: cores and free "
                        "memory / 4 GB, whichever is smaller)")
    parser.add_argument("--solver", default=str(DEFAULT_SOLVER),
                        help="solver binary (default: build/pushsolve in the repository)")
    parser.add_argument("--keep", metavar="DIR",
                        help="write each failing level to DIR as KIND_SEED.xsb")
    parser.add_argument("--write", metavar="COLLECTION",
                        help="write the levels to this collection file and solve none")
    parser.add_argument("--collection", metavar="FILE",
                        help="run the levels of this collection file instead of generated ones")
    return parser


def read_collection(path: str) -> list[tuple[str, int]]:
    """Loads the file's levels into collection_levels; the plan that runs them all."""
    collection_levels.clear()
    for level in split_collection(read_text(Path(path))):
        collection_levels[level.number] = st.StressLevel(FILE_KIND, level.number,
                                                         list(level.rows), "", st.SOLVABLE)
    return [(FILE_KIND, n) for n in sorted(collection_levels)]


def main(argv: list[str] | None = None) -> int:
    parser = build_parser()
    args = parser.parse_args(argv)
    try:
        if args.collection:
            plan = read_collection(args.collection)
        else:
            plan = st.level_plan(parse_kinds(args.kinds), parse_seeds(args.seeds))
    except ValueError as err:
        parser.error(str(err))
    except OSError as err:
        print(err, file=sys.stderr)
        return 2
    if args.write:
        try:
            write_collection(args.write, plan)
        except OSError as err:
            print(err, file=sys.stderr)
            return 2
        print(f"wrote {len(plan)} levels to {args.write}")
        return 0
    if args.time < 1:
        parser.error("--time must be at least 1 (the solver reads 0 as its default limit)")
    if args.late < 0:
        parser.error("--late must not be negative")
    grace = args.grace if args.grace is not None else max(MIN_GRACE, args.late + MIN_GRACE)
    if grace < 0:
        parser.error("--grace must not be negative")
    jobs = args.jobs if args.jobs is not None else default_jobs()
    if jobs < 1:
        parser.error("--jobs must be at least 1")
    solver = Path(args.solver)
    if not solver.is_file() or not os.access(solver, os.X_OK):
        print(f"solver not found or not executable: {solver}", file=sys.stderr)
        return 2
    keep = Path(args.keep) if args.keep else None
    if keep:
        try:
            keep.mkdir(parents=True, exist_ok=True)
        except OSError as err:
            print(err, file=sys.stderr)
            return 2

    what = (f"levels of {args.collection}" if args.collection
            else f"kinds {args.kinds}, seeds {args.seeds}")
    print(f"stress run: {len(plan)} levels, {what}, "
          f"-time {args.time}, {jobs} jobs, late from {args.late:g} s, killed after "
          f"{grace:g} s past the limit; solver {solver}", flush=True)
    started = time.monotonic()
    outcomes = run_all(plan, str(solver), args.time, args.late, grace, jobs,
                       early_limit=args.early)
    for line in summary_lines(outcomes, args.time, args.late):
        print(line)
    print(f"took {time.monotonic() - started:.1f} s")
    failing = [out for out in outcomes if out.failure]
    if keep:
        for out in failing:
            if out.level is not None:
                (keep / f"{out.kind}_{out.seed}.xsb").write_text(out.level.text(),
                                                                 encoding="ascii")
        if failing:
            print(f"failing levels written to {keep}")
    complete = len(outcomes) == len(plan)
    return 1 if failing or not complete else 0


if __name__ == "__main__":
    sys.exit(main())
