"""The collection runner's results: their table and summary, their files, and the merge of
the files that the shards of one run left behind.

A result file says how it was made (collection, solver, time limit, level selection and
shard), so that merging can refuse shards that do not belong to one run instead of adding
them up.  CSV files carry those settings as trailing columns on every row; JSON files in
their "settings" object.
"""

from __future__ import annotations

import csv
import hashlib
import json
import re
import statistics
from dataclasses import asdict, dataclass, field
from pathlib import Path

SOLVED = "solved"
NO_SOLUTION = "no solution"
OUT_OF_MEMORY = "out of memory"
CRASHED = "crashed"
TIMEOUT = "timeout"
GARBAGE = "garbage"
REPLAY_FAILED = "REPLAY FAILED"
NO_OUTPUT = "no output file"
INTERRUPTED = "interrupted"
# Outcomes that point at a solver fault rather than a hard level.
FAULTS = frozenset({CRASHED, TIMEOUT, GARBAGE, REPLAY_FAILED, NO_OUTPUT})

RESULT_COLUMNS = ["level", "title", "status", "detail", "seconds", "moves", "pushes"]
# The other four numbers of a solution, after pushes and before the settings: files written
# before they were counted lack them and still load, with the numbers unknown.
NUMBER_COLUMNS = ["box_lines", "box_changes", "pushing_sessions", "player_lines"]
# How the run was made, repeated on every CSV row: a CSV file has nowhere else to say it.
SETTING_COLUMNS = ["time_limit", "solver", "solver_sha256", "collection", "collection_sha256",
                   "collection_levels", "selection", "shard"]


@dataclass
class Result:
    number: int
    title: str
    status: str
    detail: str = ""
    seconds: float = 0.0
    moves: int | None = None
    pushes: int | None = None
    box_lines: int | None = None
    box_changes: int | None = None
    pushing_sessions: int | None = None
    player_lines: int | None = None
    solution: str | None = field(default=None, repr=False)


class ResultFileError(ValueError):
    pass


# ---------------------------------------------------------------- which levels

def parse_level_selection(selection: str, count: int) -> list[int]:
    """'1-20,25' -> sorted level numbers; raises ValueError when out of range."""
    chosen: set[int] = set()
    for part in selection.split(","):
        part = part.strip()
        if not part:
            continue
        m = re.fullmatch(r"(\d+)(?:\s*-\s*(\d+))?", part)
        if not m:
            raise ValueError(f"bad level selection {part!r}")
        low = int(m.group(1))
        high = int(m.group(2)) if m.group(2) else low
        if low < 1 or high > count or low > high:
            raise ValueError(f"level selection {part!r} outside 1-{count}")
        chosen.update(range(low, high + 1))
    if not chosen:
        raise ValueError("empty level selection")
    return sorted(chosen)


def parse_shard(text: str) -> tuple[int, int]:
    """'K/N' -> (K, N) with 0 <= K < N."""
    m = re.fullmatch(r"\s*(\d+)\s*/\s*(\d+)\s*", text)
    if not m:
        raise ValueError(f"bad shard {text!r}: give K/N, K from 0 to N-1")
    k, n = int(m.group(1)), int(m.group(2))
    if n < 1 or k >= n:
        raise ValueError(f"bad shard {text!r}: K must be from 0 to N-1")
    return k, n


def in_shard(number: int, shard: tuple[int, int]) -> bool:
    """Level numbers are dealt round the shards, so that every shard gets easy and hard
    levels alike from a collection that grows harder towards its end."""
    k, n = shard
    return (number - 1) % n == k


def file_sha256(path) -> str:
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


# ---------------------------------------------------------------- reports

def summarise(results: list[Result]) -> dict:
    solved = [r for r in results if r.status == SOLVED]
    seconds = [r.seconds for r in results]
    counts: dict[str, int] = {}
    for r in results:
        counts[r.status] = counts.get(r.status, 0) + 1
    summary = {
        "levels": len(results),
        "solved": len(solved),
        "total_seconds": round(sum(seconds), 3),
        "median_seconds": round(statistics.median(seconds), 3) if seconds else 0.0,
        "total_moves": sum(r.moves for r in solved),
        "total_pushes": sum(r.pushes for r in solved),
    }
    # A total of a number that some solved level's file did not record would understate it.
    for column in NUMBER_COLUMNS:
        values = [getattr(r, column) for r in solved]
        summary["total_" + column] = None if None in values else sum(values)
    summary["statuses"] = counts
    summary["replay_failed"] = [r.number for r in results if r.status == REPLAY_FAILED]
    return summary


def status_text(result: Result) -> str:
    if result.detail and result.status in (CRASHED, TIMEOUT, GARBAGE, REPLAY_FAILED):
        return f"{result.status} ({result.detail})"
    return result.status


def format_table(results: list[Result]) -> list[str]:
    title_width = min(40, max([5] + [len(r.title) for r in results]))
    head = f"{'level':>5}  {'title':<{title_width}}  {'seconds':>8}  {'moves':>6}  {'pushes':>6}  status"
    rows = [head]
    for r in results:
        moves = "" if r.moves is None or r.status != SOLVED else str(r.moves)
        pushes = "" if r.pushes is None or r.status != SOLVED else str(r.pushes)
        rows.append(f"{r.number:>5}  {r.title[:title_width]:<{title_width}}  {r.seconds:>8.2f}  "
                    f"{moves:>6}  {pushes:>6}  {status_text(r)}")
    return rows


def format_summary(summary: dict) -> list[str]:
    lines = [f"solved {summary['solved']} of {summary['levels']}; "
             f"seconds total {summary['total_seconds']:.2f}, median {summary['median_seconds']:.2f}; "
             f"moves {summary['total_moves']}, pushes {summary['total_pushes']}"
             + "".join(f", {column.replace('_', ' ')} {summary['total_' + column]}"
                       for column in NUMBER_COLUMNS
                       if summary.get("total_" + column) is not None)]
    others = {k: v for k, v in sorted(summary["statuses"].items()) if k != SOLVED}
    if others:
        lines.append("not solved: " + ", ".join(f"{v} {k}" for k, v in others.items()))
    failed = summary["replay_failed"]
    if failed:
        lines.append(f"WARNING: {len(failed)} solution(s) FAILED THE REPLAY CHECK: levels "
                     + ", ".join(map(str, failed)))
    return lines


def run_heading(count: int, settings: dict, jobs: str) -> str:
    """The first line a run prints."""
    return (f"{count} levels of {settings['collection']}, {settings['time']} s each, {jobs}, "
            f"solver {settings['solver']}")


# ---------------------------------------------------------------- files

def write_csv(path: str, results: list[Result], settings: dict):
    extra = [settings.get("time"), settings.get("solver"), settings.get("solver_sha256"),
             settings.get("collection"), settings.get("collection_sha256"),
             settings.get("collection_levels"), settings.get("selection"), settings.get("shard")]
    extra = ["" if value is None else value for value in extra]
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.writer(f)
        writer.writerow(RESULT_COLUMNS + NUMBER_COLUMNS + SETTING_COLUMNS)
        for r in results:
            counts = [r.moves, r.pushes] + [getattr(r, column) for column in NUMBER_COLUMNS]
            writer.writerow([r.number, r.title, r.status, r.detail, f"{r.seconds:.3f}"]
                            + ["" if value is None else value for value in counts] + extra)


def write_json(path: str, results: list[Result], summary: dict, settings: dict):
    data = {"settings": settings, "summary": summary,
            "levels": [dict(asdict(r), seconds=round(r.seconds, 3)) for r in results]}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def _optional_int(text: str | None) -> int | None:
    return int(text) if text else None


def _read_csv(path: str, text: str) -> tuple[dict | None, list[Result]]:
    reader = csv.DictReader(text.splitlines())
    header = reader.fieldnames or []
    rows = list(reader)
    if header[:len(RESULT_COLUMNS)] != RESULT_COLUMNS:
        raise ResultFileError(f"{path}: not a result file of this runner")
    results = [Result(int(row["level"]), row["title"], row["status"], row["detail"],
                      float(row["seconds"]), _optional_int(row["moves"]),
                      _optional_int(row["pushes"]),
                      **{column: _optional_int(row.get(column)) for column in NUMBER_COLUMNS})
               for row in rows]
    if not all(column in header for column in SETTING_COLUMNS):
        return None, results
    settings = None
    for row in rows:
        these = {"time": int(row["time_limit"]), "solver": row["solver"],
                 "solver_sha256": row["solver_sha256"], "collection": row["collection"],
                 "collection_sha256": row["collection_sha256"],
                 "collection_levels": int(row["collection_levels"]),
                 "selection": row["selection"] or None, "shard": row["shard"] or None}
        if settings is not None and these != settings:
            raise ResultFileError(f"{path}: rows disagree on how the run was made")
        settings = these
    return settings if settings is not None else {}, results


def _read_json(path: str, text: str) -> tuple[dict | None, list[Result]]:
    data = json.loads(text)
    if not isinstance(data, dict) or "levels" not in data:
        raise ResultFileError(f"{path}: not a result file of this runner")
    names = set(Result.__dataclass_fields__)
    results = [Result(**{k: v for k, v in level.items() if k in names}) for level in data["levels"]]
    return data.get("settings"), results


def read_result_file(path) -> tuple[dict | None, list[Result]]:
    """A CSV or JSON result file: (settings, results in file order).

    Settings are None for a file from a runner that did not record them, and {} for a CSV
    file without rows, which cannot say how it was made."""
    try:
        text = Path(path).read_text(encoding="utf-8")
    except (OSError, UnicodeDecodeError) as err:
        raise ResultFileError(f"{path}: {err}") from err
    try:
        if text.lstrip().startswith("{"):
            return _read_json(str(path), text)
        return _read_csv(str(path), text)
    except ResultFileError:
        raise
    except (KeyError, TypeError, ValueError) as err:
        raise ResultFileError(f"{path}: not a result file of this runner ({err})") from err


# ---------------------------------------------------------------- merge

def _expected_levels(settings: dict) -> list[int]:
    count = settings["collection_levels"]
    if settings.get("selection"):
        return parse_level_selection(settings["selection"], count)
    return list(range(1, count + 1))


def merge_result_files(paths: list[str]) -> tuple[dict, list[Result]]:
    """The settings and level-ordered results of one run, put together from its shards.

    Raises ResultFileError when the files do not make up exactly one whole run."""
    if not paths:
        raise ResultFileError("merge: no result files given")
    loaded = []
    for path in paths:
        settings, results = read_result_file(path)
        if settings is None:
            raise ResultFileError(f"{path}: the file does not say how its run was made "
                                  "(time limit, solver, shard); run that shard again")
        loaded.append((str(path), settings, results))
    described = [(path, s) for path, s, _ in loaded if s]
    if not described:
        raise ResultFileError("merge: no file holds a level or says how its run was made")

    first_path, first = described[0]
    checks = [("time", "time limits"), ("solver_sha256", "solvers"),
              ("solver_args", "solver arguments"), ("collection_sha256", "collections")]
    for path, settings in described[1:]:
        for key, what in checks:
            if settings.get(key) != first.get(key):
                raise ResultFileError(
                    f"merge: the shards ran different {what}: {first_path} has "
                    f"{first.get(key)}, {path} has {settings.get(key)}")
        if _expected_levels(settings) != _expected_levels(first):
            raise ResultFileError(f"merge: the shards ran different level selections: "
                                  f"{first_path} and {path}")

    def shard_of(settings: dict) -> tuple[int, int]:
        return parse_shard(settings["shard"]) if settings.get("shard") else (0, 1)

    count = shard_of(first)[1]
    owners: dict[int, str] = {}
    for path, settings in described:
        k, n = shard_of(settings)
        if n != count:
            raise ResultFileError(f"merge: the shards split the run differently: "
                                  f"{first_path} is one of {count}, {path} one of {n}")
        if k in owners:
            raise ResultFileError(f"merge: shard {k}/{count} is given twice: "
                                  f"{owners[k]} and {path}")
        owners[k] = path

    expected = _expected_levels(first)
    seen: dict[int, str] = {}
    merged: list[Result] = []
    for path, settings, results in loaded:
        shard = shard_of(settings) if settings else None
        for r in results:
            if r.number in seen:
                raise ResultFileError(f"merge: level {r.number} is given twice: "
                                      f"{seen[r.number]} and {path}")
            if shard is not None and not in_shard(r.number, shard):
                raise ResultFileError(f"{path}: level {r.number} does not belong to shard "
                                      f"{shard[0]}/{shard[1]}")
            seen[r.number] = path
            merged.append(r)
    missing = [n for n in expected if n not in seen]
    if missing:
        absent = sorted({(n - 1) % count for n in missing} - set(owners))
        shards = (f" (no file for shard {', '.join(f'{k}/{count}' for k in absent)})"
                  if absent else "")
        shown = ", ".join(map(str, missing[:20])) + (", ..." if len(missing) > 20 else "")
        raise ResultFileError(f"merge: {len(missing)} level(s) missing: {shown}{shards}")
    extra = sorted(set(seen) - set(expected))
    if extra:
        raise ResultFileError(f"merge: level(s) outside the run: {', '.join(map(str, extra))}")

    settings = {k: v for k, v in first.items() if k not in ("shard", "jobs", "date")}
    settings["merged_from"] = [path for path, _, _ in loaded]
    return settings, sorted(merged, key=lambda r: r.number)
