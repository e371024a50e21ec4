#!/usr/bin/env python3
"""What -optimize buys: the collection runner over Microban I-IV and Sokoban Jr 1-2, once
without -optimize and once with each chosen mode, and a table per collection of the levels
solved, the total moves and pushes, and the seconds.

    optimiser_totals.py --out DIR [--time 10] [--jobs N] [--optimize pushes,moves | none]
                        [--reuse] [--collections microban,sokoban_jr1] [--levels-dir DIR]
                        [--solver PATH] [--cores N]

Every run is the runner's own (its replay checks every solution) and leaves its JSON result
file in DIR, named after the collection and the run (microban-plain.json,
microban-optimize-pushes.json, ...), with what the runner printed beside it (.log). With
--reuse a run without -optimize whose file is in DIR already is not run again, so that a
change of the optimiser is measured against the same "before"; a file of another time
limit, collection or solver arguments is refused.

Totals compare like with like: they are over the levels that every run of the table
solved, and the table says how many those are. "better, worse" counts those levels whose
solution after is better or worse than before in the mode's own order (fewest pushes then
moves, or fewest moves then pushes).

Exit code: 0; 1 when a run had a solver fault (crash, timeout, garbage, failed replay);
2 for usage errors, a file --reuse refuses and a solver that does not take -optimize;
130 when interrupted.
"""

from __future__ import annotations

import argparse
import contextlib
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import collection_runner as cr
from result_files import FAULTS, SOLVED, ResultFileError, file_sha256, read_result_file

REPO_DIR = Path(__file__).resolve().parent.parent
# The collections shared beside the source tree.
LEVELS_DIR = REPO_DIR.parent / "shared" / "levels"
COLLECTIONS = {"microban": "Microban I", "microban2": "Microban II",
               "microban3": "Microban III", "microban4": "Microban IV",
               "sokoban_jr1": "Sokoban Jr 1", "sokoban_jr2": "Sokoban Jr 2"}
MODES = ("pushes", "moves")
# Each mode's order of solutions: the number it minimises first, then the other.
ORDER = {"pushes": lambda r: (r.pushes, r.moves), "moves": lambda r: (r.moves, r.pushes)}
INTERRUPTED_EXIT = 130
# A level the optimiser finishes at once, for asking the solver whether it takes -optimize.
PROBE_LEVEL = "; probe\n#####\n#@$.#\n#####\n"


class Refused(Exception):
    """A run this benchmark will not make or reuse; the message says why."""


def run_name(mode: str | None) -> str:
    return "plain" if mode is None else f"optimize-{mode}"


def run_label(mode: str | None) -> str:
    return "without -optimize" if mode is None else f"-optimize {mode}"


def parse_modes(text: str) -> list[str]:
    if text.strip() == "none":
        return []
    modes = [part.strip() for part in text.split(",") if part.strip()]
    bad = [mode for mode in modes if mode not in MODES]
    if bad or not modes or len(set(modes)) != len(modes):
        raise argparse.ArgumentTypeError(
            f"{text!r}: give pushes, moves or both (pushes,moves), or none")
    return modes


def parse_collections(text: str) -> list[str]:
    stems = [part.strip() for part in text.split(",") if part.strip()]
    bad = [stem for stem in stems if stem not in COLLECTIONS]
    if bad or not stems:
        raise argparse.ArgumentTypeError(
            f"{text!r}: the collections are {', '.join(COLLECTIONS)}")
    return stems


# ---------------------------------------------------------------- before running

def probe_optimize(solver: str, mode: str) -> str | None:
    """Why the solver cannot run -optimize MODE, or None when it takes it. A solver that
    does not know an option says so and runs on without it, which would pass for an
    optimiser that improves nothing."""
    with tempfile.TemporaryDirectory(prefix="pushsolve-probe-") as tmp:
        level, solution = Path(tmp) / "probe.txt", Path(tmp) / "probe.sol"
        level.write_text(PROBE_LEVEL)
        try:
            done = subprocess.run([solver, "-in", str(level), "-out", str(solution), "-time", "5",
                                   "-optimize", mode], stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=60)
        except (OSError, subprocess.TimeoutExpired) as err:
            return f"{solver} -optimize {mode} on a one-push level: {err}"
    said = done.stderr.decode("utf-8", "replace").strip()
    if done.returncode != 0 or re.search(r"unknown option\b.*-optimize", said):
        first = said.splitlines()[0] if said else f"exit code {done.returncode}"
        return f"{solver} does not take -optimize {mode}: {first}"
    return None


def reusable_before(path: Path, time_limit: int, collection: Path, levels: int,
                    solver_sha: str, cores: int | None) -> tuple[list | None, str]:
    """The results of an earlier run without -optimize to reuse, or None to run it (again),
    and what to say about it. Raises Refused for a file of another kind of run."""
    if not path.exists():
        return None, f"{path}: no earlier run to reuse, running it"
    try:
        settings, results = read_result_file(path)
    except ResultFileError as err:
        raise Refused(f"--reuse: {err}") from err
    settings = settings or {}
    differs = [(what, settings.get(key), wanted) for key, what, wanted in [
        ("time", "time limit", time_limit),
        ("collection_sha256", "collection", file_sha256(collection)),
        ("solver_args", "solver arguments", []),
        ("selection", "level selection", None),
        ("shard", "shard", None)] if settings.get(key) != wanted]
    if differs:
        raise Refused(f"--reuse: {path} is of another run: "
                      + "; ".join(f"{what} {got!r}, not {wanted!r}"
                                  for what, got, wanted in differs))
    if len(results) != levels:
        return None, f"{path}: holds {len(results)} of {levels} levels, running it again"
    notes = [f"{path}: reused"]
    if settings.get("solver_sha256") != solver_sha:
        notes.append("made by another solver binary")
    if settings.get("cores") != cores:
        notes.append(f"made with --cores {settings.get('cores')}")
    return results, ", ".join(notes)


# ---------------------------------------------------------------- running

def run_collection(collection: Path, path: Path, args, mode: str | None) -> int:
    """The runner on the whole collection into `path`, its output into the .log beside;
    the runner's exit code."""
    argv = [str(collection), "--time", str(args.time), "--solver", str(args.solver),
            "--json", str(path)]
    if args.jobs:
        argv += ["--jobs", str(args.jobs)]
    if args.cores:
        argv += ["--cores", str(args.cores)]
    if mode is not None:
        argv += ["--solver-arg=-optimize", f"--solver-arg={mode}"]
    with open(path.with_suffix(".log"), "w", encoding="utf-8") as log, \
            contextlib.redirect_stdout(log), contextlib.redirect_stderr(log):
        try:
            return cr.main(argv)
        except SystemExit as stop:  # a usage error, said in the log
            return stop.code if isinstance(stop.code, int) else 2


# ---------------------------------------------------------------- the table

def percent(before: float, after: float) -> str:
    return f" ({(after - before) / before * 100:+.1f}%)" if before else ""


def compare(title: str, time_limit: int, count: int, runs: dict,
            several: bool = False) -> list[str]:
    """The table of one collection, or of several: `runs` maps None (the run without
    -optimize) and each mode to its results, keyed by collection and level number."""
    solved = {mode: {key for key, r in results.items() if r.status == SOLVED}
              for mode, results in runs.items()}
    common = sorted(set.intersection(*solved.values()))
    before = runs[None]
    modes = [mode for mode in runs if mode is not None]

    def total(mode, field):
        return sum(getattr(runs[mode][key], field) for key in common)

    rows = [("solved", {mode: str(len(solved[mode])) for mode in runs})]
    for field in ("moves", "pushes"):
        rows.append((field, {mode: str(total(mode, field))
                             + ("" if mode is None else percent(total(None, field),
                                                                total(mode, field)))
                             for mode in runs}))
    rows.append(("seconds", {mode: f"{total(mode, 'seconds'):.1f}" for mode in runs}))
    rows.append(("seconds per level",
                 {mode: f"{total(mode, 'seconds') / len(common):.2f}" if common else "-"
                  for mode in runs}))
    if modes:
        rows.append(("better, worse", {None: "", **{
            mode: "{}, {}".format(
                sum(ORDER[mode](runs[mode][k]) < ORDER[mode](before[k]) for k in common),
                sum(ORDER[mode](runs[mode][k]) > ORDER[mode](before[k]) for k in common))
            for mode in modes}}))
    faults = {mode: sum(r.status in FAULTS for r in results.values())
              for mode, results in runs.items()}
    if any(faults.values()):
        rows.append(("faults", {mode: str(n) for mode, n in faults.items()}))

    every = "every run" if modes else "the run"
    lines = [f"{title}: {count} levels, {time_limit} s a level; totals over the "
             f"{len(common)} levels solved in {every}"]
    heads = [run_label(mode) for mode in runs]
    first = max(len(name) for name, _ in rows)
    widths = [max([len(head)] + [len(cells[mode]) for _, cells in rows])
              for head, mode in zip(heads, runs)]
    lines.append(" " * first + "".join(f"  {head:>{w}}" for head, w in zip(heads, widths)))
    for name, cells in rows:
        lines.append(f"{name:<{first}}" + "".join(f"  {cells[mode]:>{w}}"
                                                  for mode, w in zip(runs, widths)))
    for mode in modes:
        lost = sorted(solved[None] - solved[mode])
        if lost:
            shown = ", ".join(f"{stem} {number}" if several else str(number)
                              for stem, number in lost[:20]) + (", ..." if len(lost) > 20 else "")
            lines.append(f"{run_label(mode)} did not solve {len(lost)} level(s) solved "
                         f"without it: {shown}")
    return lines


# ---------------------------------------------------------------- command line

def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="optimiser_totals.py",
        description="Run the collection runner over Microban I-IV and Sokoban Jr 1-2 without "
                    "-optimize and with each chosen mode, and compare levels solved, total "
                    "moves and pushes and seconds per collection.")
    parser.add_argument("--out", required=True, type=Path,
                        help="folder for the runs' JSON result files and logs")
    parser.add_argument("--time", type=int, default=cr.DEFAULT_TIME,
                        help=f"solver time limit per level in seconds (default {cr.DEFAULT_TIME})")
    parser.add_argument("--jobs", type=int,
                        help="parallel solvers (default: the runner's, by cores and memory)")
    parser.add_argument("--cores", type=int, help="passed to every solver as -cores N")
    parser.add_argument("--optimize", type=parse_modes, default=list(MODES),
                        metavar="pushes,moves",
                        help="the modes to run after the run without -optimize (default "
                             "pushes,moves); none runs that one alone, to reuse later")
    parser.add_argument("--reuse", action="store_true",
                        help="take the run without -optimize from its file in --out when it "
                             "is there, of the same time limit and collection")
    parser.add_argument("--collections", type=parse_collections, default=list(COLLECTIONS),
                        metavar="NAME,...",
                        help="some of the collections: " + ", ".join(COLLECTIONS)
                             + " (default: all)")
    parser.add_argument("--levels-dir", type=Path, default=LEVELS_DIR,
                        help="folder of the collection files, NAME.txt (default: "
                             "shared/levels beside the source folder)")
    parser.add_argument("--solver", type=Path, default=cr.DEFAULT_SOLVER,
                        help="solver binary (default: build/pushsolve in the repository)")
    args = parser.parse_args(argv)
    for name in ("time", "jobs", "cores"):
        value = getattr(args, name)
        if value is not None and value < 1:  # -time 0 is the solver's default of 600 s
            parser.error(f"--{name} must be at least 1")
    return args


def main(argv: list[str] | None = None) -> int:
    args = parse_arguments(sys.argv[1:] if argv is None else [str(a) for a in argv])
    # The collections are no part of the repository: a clone away from the shared folder
    # has none, which is said before anything runs.
    missing = [f"{stem}.txt" for stem in args.collections
               if not (args.levels_dir / f"{stem}.txt").is_file()]
    if missing:
        where = "" if args.levels_dir.is_dir() else ", which does not exist"
        print(f"the collections are read from {args.levels_dir}{where}, and "
              f"{', '.join(missing)} {'is' if len(missing) == 1 else 'are'} not there: give "
              "--levels-dir FOLDER, the folder of the collection files (NAME.txt for "
              f"{', '.join(COLLECTIONS)}), or --collections NAME,... for those it holds",
              file=sys.stderr)
        return 2
    if not args.solver.is_file():
        print(f"solver not found: {args.solver}", file=sys.stderr)
        return 2
    collections = {}
    for stem in args.collections:
        path = args.levels_dir / f"{stem}.txt"
        try:
            levels = cr.split_collection(cr.read_text(path))
        except OSError as err:
            print(f"{COLLECTIONS[stem]}: {err}", file=sys.stderr)
            return 2
        if not levels:
            print(f"{path}: no level found", file=sys.stderr)
            return 2
        collections[stem] = (path, len(levels))
    # Everything that can be refused is refused before the first run.
    for mode in args.optimize:
        why = probe_optimize(str(args.solver), mode)
        if why:
            print(why, file=sys.stderr)
            return 2
    args.out.mkdir(parents=True, exist_ok=True)
    solver_sha = file_sha256(args.solver)
    reused = {}
    try:
        for stem, (path, count) in collections.items():
            if args.reuse:
                results, said = reusable_before(args.out / f"{stem}-plain.json", args.time, path,
                                                count, solver_sha, args.cores)
                print(said)
                if results is not None:
                    reused[stem] = results
    except Refused as err:
        print(err, file=sys.stderr)
        return 2

    code = 0
    everything = {}
    try:
        for stem, (path, count) in collections.items():
            runs = {}
            for mode in [None] + args.optimize:
                if mode is None and stem in reused:
                    results = reused[stem]
                else:
                    file = args.out / f"{stem}-{run_name(mode)}.json"
                    ran = run_collection(path, file, args, mode)
                    results = read_result_file(file)[1] if file.exists() else []
                    if len(results) < count:
                        print(f"{COLLECTIONS[stem]} {run_label(mode)}: interrupted or not run, "
                              f"{len(results)} of {count} levels (see {file.with_suffix('.log')})",
                              file=sys.stderr)
                        return INTERRUPTED_EXIT if ran != 2 else 2
                    print(f"{COLLECTIONS[stem]} {run_label(mode)}: solved "
                          f"{sum(r.status == SOLVED for r in results)} of {count} ({file})",
                          flush=True)
                runs[mode] = {(stem, r.number): r for r in results}
                code = max(code, int(any(r.status in FAULTS for r in results)))
            print()
            print("\n".join(compare(COLLECTIONS[stem], args.time, count, runs)))
            print(flush=True)
            for mode, results in runs.items():
                everything.setdefault(mode, {}).update(results)
    except KeyboardInterrupt:
        print("interrupted", file=sys.stderr)
        return INTERRUPTED_EXIT
    except ResultFileError as err:
        print(err, file=sys.stderr)
        return 2
    if len(collections) > 1:
        total = sum(count for _, count in collections.values())
        print("\n".join(compare("All of them", args.time, total, everything, several=True)))
    return code


if __name__ == "__main__":
    sys.exit(main())
