"""Compare runs of the collection runner: a cactus plot of their result files and a table.

    collection_runner.py plot A.csv B.json ... [-o runs.png|runs.svg|runs.pdf]
                         [--label NAME ...] [--title TEXT]

The cactus plot draws, for each run, its solved levels' times sorted ascending: point i is
(i, the i-th smallest time), so a line further right solved more and a lower line solved
them faster.  The table gives each run's solved count, the levels it alone solved (matched
by level number), and its total and median seconds.  Without -o only the table is printed.

Drawing needs matplotlib; everything else here is standard library.  When the interpreter
running this has no matplotlib, the command runs again under the system's Python
(/usr/bin/python3, or PUSHSOLVE_PLOT_PYTHON; empty for none) when that one has it, since
Debian's python3-matplotlib is only visible to Debian's own interpreter.
"""

from __future__ import annotations

import argparse
import os
import shutil
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

from result_files import SOLVED, Result, ResultFileError, read_result_file, summarise

SYSTEM_PYTHON = "/usr/bin/python3"
PYTHON_VARIABLE = "PUSHSOLVE_PLOT_PYTHON"
FORMATS = {".png", ".svg", ".pdf"}
# Times are kept to the millisecond; a 0.000 would have no place on a log axis.
SMALLEST_SECONDS = 0.001

INSTALL_MESSAGE = """\
plot: drawing needs matplotlib, which {python} cannot import.
  Debian or Ubuntu: apt-get install python3-matplotlib  (it serves /usr/bin/python3)
  other systems:    python3 -m pip install matplotlib
Without -o, plot prints the comparison table alone, with no matplotlib."""


@dataclass
class Run:
    label: str
    path: str
    settings: dict | None
    results: list[Result]

    @property
    def solved(self) -> set[int]:
        return {r.number for r in self.results if r.status == SOLVED}

    @property
    def time_limit(self) -> int | None:
        return (self.settings or {}).get("time")

    def solved_seconds(self) -> list[float]:
        return sorted(max(r.seconds, SMALLEST_SECONDS)
                      for r in self.results if r.status == SOLVED)


def default_labels(paths: list[str]) -> list[str]:
    """File names without their suffix; the whole path where two names would be alike."""
    stems = [Path(p).stem for p in paths]
    return [str(Path(p).with_suffix("")) if stems.count(s) > 1 else s
            for p, s in zip(paths, stems)]


def load_runs(paths: list[str], labels: list[str] | None) -> list[Run]:
    labels = labels or default_labels(paths)
    runs = []
    for path, label in zip(paths, labels):
        settings, results = read_result_file(path)
        runs.append(Run(label, path, settings, results))
    return runs


def same_collection(runs: list[Run]) -> bool:
    """Whether the level numbers of all runs name the same levels.

    The collection's checksum decides where every file records it; otherwise the titles
    of the levels the files have in common must agree."""
    sums = [(r.settings or {}).get("collection_sha256") for r in runs]
    if all(sums):
        return len(set(sums)) == 1
    titles: dict[int, str] = {}
    for run in runs:
        for r in run.results:
            if titles.setdefault(r.number, r.title) != r.title:
                return False
    return True


def warnings_for(runs: list[Run], comparable: bool) -> list[str]:
    lines = []
    if not comparable:
        lines.append("warning: the runs are over different collections, so level numbers "
                     "do not name the same levels; 'only' is left out")
    elif len({frozenset(r.number for r in run.results) for run in runs}) > 1:
        lines.append("warning: the runs tried different levels; 'only' counts a level "
                     "the others did not try as solved by this run alone")
    limits = {run.time_limit for run in runs}
    if len(limits) > 1:
        each = ", ".join(f"{run.label} {describe_limit(run.time_limit)}" for run in runs)
        lines.append(f"warning: the runs had different time limits: {each}")
    return lines


def describe_limit(limit: int | None) -> str:
    return "unknown limit" if limit is None else f"{limit} s"


def format_comparison(runs: list[Run], comparable: bool) -> list[str]:
    """One row per run: label, solved, solved by it alone, total and median seconds (the
    last two over all its levels, as the run's own summary gives them)."""
    rows = []
    for run in runs:
        others = set().union(*(o.solved for o in runs if o is not run))
        only = str(len(run.solved - others)) if comparable else "-"
        summary = summarise(run.results)
        rows.append((run.label, f"{summary['solved']} of {summary['levels']}", only,
                     f"{summary['total_seconds']:.2f}", f"{summary['median_seconds']:.2f}"))
    head = ("run", "solved", "only", "seconds total", "median")
    widths = [max(len(row[i]) for row in rows + [head]) for i in range(len(head))]

    def line(row):
        return "  ".join([row[0].ljust(widths[0])]
                         + [cell.rjust(w) for cell, w in zip(row[1:], widths[1:])]).rstrip()
    return [line(head)] + [line(row) for row in rows]


def default_title(runs: list[Run]) -> str:
    collections = {Path((r.settings or {}).get("collection") or "?").name for r in runs}
    limits = {r.time_limit for r in runs}
    title = "Levels solved and seconds per level"
    if len(collections) == 1 and "?" not in collections:
        title += f": {collections.pop()}"
    if len(limits) == 1 and None not in limits:
        title += f", {limits.pop()} s limit"
    return title


def draw(runs: list[Run], output: str, title: str):
    import matplotlib
    matplotlib.use("Agg")
    matplotlib.rcParams["svg.fonttype"] = "none"  # text stays text: smaller, searchable
    import matplotlib.pyplot as plt

    figure, axes = plt.subplots(figsize=(8, 5), dpi=100)
    for run in runs:
        seconds = run.solved_seconds()
        axes.plot(range(1, len(seconds) + 1), seconds, marker="o", markersize=2.5,
                  linewidth=1.2, label=f"{run.label} ({len(seconds)} solved)")
    limits: dict[int, list[str]] = {}
    for run in runs:
        if run.time_limit is not None:
            limits.setdefault(run.time_limit, []).append(run.label)
    for n, (limit, labels) in enumerate(sorted(limits.items())):
        whose = "" if len(limits) == 1 else f" ({', '.join(labels)})"
        axes.axhline(limit, color="0.3", linestyle=("--", ":", "-.")[n % 3], linewidth=1,
                     label=f"time limit {limit} s{whose}")
    axes.set_yscale("log")
    highest = max([limit for limit in limits] + [max(run.solved_seconds(), default=0)
                                                  for run in runs])
    if highest > 0:
        axes.set_ylim(top=highest * 2)  # room above the limit line
    axes.set_xlabel("levels solved")
    axes.set_ylabel("seconds per level (log scale)")
    axes.set_title(title)
    axes.grid(True, which="major", color="0.9")
    axes.set_xlim(left=0)
    axes.legend(loc="lower right")  # a cactus plot leaves that corner empty
    figure.tight_layout()
    figure.savefig(output)
    plt.close(figure)


# What draw needs, pyplot's own dependencies (numpy among them) included.
IMPORT_CHECK = "import matplotlib; matplotlib.use('Agg'); import matplotlib.pyplot"


def has_matplotlib() -> bool:
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot  # noqa: F401
    except ImportError:
        return False
    return True


def other_python() -> str | None:
    """An interpreter other than this one that can import matplotlib, or None."""
    candidate = shutil.which(os.environ.get(PYTHON_VARIABLE, SYSTEM_PYTHON) or "")
    if candidate is None:
        return None
    if os.path.realpath(candidate) == os.path.realpath(sys.executable):
        return None
    check = subprocess.run([candidate, "-c", IMPORT_CHECK], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return candidate if check.returncode == 0 else None


def add_plot_arguments(parser: argparse.ArgumentParser):
    parser.add_argument("files", nargs="+", help="CSV or JSON result files, one per run")
    parser.add_argument("-o", "--output",
                        help="picture to write, PNG, SVG or PDF by its suffix (without it "
                             "only the table is printed)")
    parser.add_argument("--label", action="append",
                        help="name of a run, once per file in the files' order (default: "
                             "the file name without its suffix)")
    parser.add_argument("--title", help="title of the picture")


def plot_command(parser: argparse.ArgumentParser, args, argv: list[str]) -> int:
    """The plot command; argv, its own arguments, start it again under another Python."""
    if args.label and len(args.label) != len(args.files):
        parser.error(f"give --label once per file: {len(args.files)} files, "
                     f"{len(args.label)} labels")
    if args.output and Path(args.output).suffix.lower() not in FORMATS:
        parser.error(f"-o {args.output}: give a file ending in " + ", ".join(sorted(FORMATS)))

    if args.output and not has_matplotlib():
        python = other_python()
        if python is None:
            print(INSTALL_MESSAGE.format(python=sys.executable), file=sys.stderr)
            return 2
        print(f"plot: {sys.executable} has no matplotlib; drawing with {python}",
              file=sys.stderr, flush=True)
        runner = Path(__file__).with_name("collection_runner.py")
        return subprocess.run([python, str(runner), "plot", *argv],
                              env=dict(os.environ, **{PYTHON_VARIABLE: ""})).returncode

    try:
        runs = load_runs(args.files, args.label)
    except ResultFileError as err:
        print(err, file=sys.stderr)
        return 2
    comparable = same_collection(runs)
    for line in warnings_for(runs, comparable):
        print(line)
    limits = {run.time_limit for run in runs}
    if limits == {None}:
        print("time limit: not recorded in the files")
    elif len(limits) == 1:
        print(f"time limit {limits.pop()} s per level")
    for line in format_comparison(runs, comparable):
        print(line)
    if args.output:
        try:
            draw(runs, args.output, args.title or default_title(runs))
        except OSError as err:
            print(err, file=sys.stderr)
            return 2
        print(f"wrote {args.output}")
    return 0
