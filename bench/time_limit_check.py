#!/usr/bin/env python3
"""Measure when the solver ends under a time limit, started at points spread over a second.

    time_limit_check.py LEVELFILE [--time T] [--runs N] [--slack S] [--early E] [--solver PATH]

The level must be one the solver cannot finish within T seconds.  Run k starts at k/N of
a second of the wall clock, so a limit that follows the clock's turn of the second shows
as a spread of end times.  Prints every run's seconds (process start to exit) and exits 1
when a run ends before T - E or after T + S seconds, or solves the level.
"""

from __future__ import annotations

import argparse
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO_DIR = Path(__file__).resolve().parent.parent


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("level", help="a level the solver cannot finish within the limit")
    parser.add_argument("--time", type=int, default=1, help="time limit in seconds (default 1)")
    parser.add_argument("--runs", type=int, default=10, help="runs, spread over a second")
    parser.add_argument("--slack", type=float, default=0.2,
                        help="seconds past the limit a run may take to end (default 0.2)")
    parser.add_argument("--early", type=float, default=0.0,
                        help="seconds before the limit a run may end (default 0)")
    parser.add_argument("--solver", default=str(REPO_DIR / "build" / "pushsolve"))
    args = parser.parse_args(argv)

    seconds = []
    solved = 0
    with tempfile.TemporaryDirectory(prefix="pushsolve-time-") as tmp:
        solution = Path(tmp) / "solution.txt"
        for k in range(args.runs):
            now = time.time()
            time.sleep(int(now) + 1 + k / args.runs - now)
            started = time.monotonic()
            subprocess.run([args.solver, "-in", args.level, "-out", str(solution),
                            "-time", str(args.time)], stdin=subprocess.DEVNULL, check=False)
            seconds.append(time.monotonic() - started)
            solved += solution.exists() and solution.stat().st_size > 0

    print("runs  " + " ".join(f"{s:.3f}" for s in seconds))
    print(f"-time {args.time}: {args.runs} runs, min {min(seconds):.3f} s, "
          f"median {statistics.median(seconds):.3f} s, max {max(seconds):.3f} s")
    if solved:
        print(f"{solved} run(s) solved the level: pick one that outlasts the limit")
    inside = all(args.time - args.early <= s <= args.time + args.slack for s in seconds)
    if not inside:
        print(f"outside {args.time - args.early:g}..{args.time + args.slack:g} s")
    return 0 if inside and not solved else 1


if __name__ == "__main__":
    sys.exit(main())
