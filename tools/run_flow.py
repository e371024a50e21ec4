#!/usr/bin/env python3
"""How a run passes through the files of the run layer (src/run), measured on the real binary.

What is followed: the run's thread of control from run_program down, through every function
of the run layer it enters, in the order it enters them. A build made with
-finstrument-functions, instrumenting the functions defined under src/run only, writes each
entry and exit on a process's main thread (tools/run_flow_hook.c). A forked process (a
level of a collection, a further search of the portfolio) continues the call that forked
it, so its calls are placed right after the point of the fork. main, the other
subsystems (board, searches, base) and the calls on other threads are not followed.

What is counted: the sequence of the source files of the entered functions, each function
taken at its first entry only. A function entered again (the next level of a collection,
each call of a helper such as the one that writes a line on standard error) adds nothing:
it is where a reader of the code has already been, and so the counts do not grow with the
number of levels or ticks. A function defined in a header counts in that header. Then:
  stay    a maximal run of consecutive entries in one file;
  return  a stay in a file that an earlier stay was already in.
The same is counted with each file replaced by its stage folder (src/run/STAGE/); a layout
without stage folders is mapped through the file names of the layout given by --stages
(default: this tree). With --every-entry, functions entered again count as well.

Two runs of the real binary are followed: one level of a level file, and a collection
(-level all) into a solutions file, with the default -cores and -jobs.

  tools/run_flow.py                    # this tree, as it is on disk
  tools/run_flow.py --rev aebe4c3      # a commit, exported with git archive
"""
import argparse
import collections
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TREE = HERE.parent


def run(command, **kwargs):
    return subprocess.run(command, check=True, **kwargs)


def export_revision(rev, into):
    into.mkdir(parents=True, exist_ok=True)
    archive = subprocess.run(["git", "-C", str(TREE), "archive", rev], check=True, capture_output=True).stdout
    run(["tar", "-x", "-C", str(into)], input=archive)
    return into


def build(source, work, jobs):
    hook = work / "run_flow_hook.o"
    run(["cc", "-O2", "-c", str(HERE / "run_flow_hook.c"), "-o", str(hook)])
    # Everything but the run layer is left uninstrumented, the standard headers included.
    others = [f"src/{d.name}/" for d in sorted((source / "src").iterdir()) if d.is_dir() and d.name != "run"]
    exclude = ",".join(["/usr/", "src/main.cpp"] + others)
    build_dir = work / "build"
    run(["cmake", "-S", str(source), "-B", str(build_dir), "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
         "-DPUSHSOLVE_TESTS=OFF", "-DPUSHSOLVE_BENCH=OFF",
         f"-DCMAKE_CXX_FLAGS=-finstrument-functions -finstrument-functions-exclude-file-list={exclude}",
         f"-DCMAKE_EXE_LINKER_FLAGS={hook}"], stdout=subprocess.DEVNULL)
    run(["cmake", "--build", str(build_dir), "--target", "pushsolve", "-j", str(jobs)], stdout=subprocess.DEVNULL)
    return build_dir / "pushsolve"


def trace_run(binary, arguments, trace_dir):
    if trace_dir.exists():
        shutil.rmtree(trace_dir)
    trace_dir.mkdir(parents=True)
    env = dict(os.environ, RUN_FLOW_DIR=str(trace_dir))
    subprocess.run([str(binary)] + arguments, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    processes = {}
    for path in trace_dir.glob("trace.*"):
        lines = path.read_text().splitlines()
        if not lines or not lines[0].startswith("P "):
            continue
        _, pid, parent, at = lines[0].split()
        events = [(line[0], int(line[2:], 16)) for line in lines[1:] if line[:2] in ("E ", "X ")]
        processes[int(pid)] = {"parent": int(parent), "at": int(at), "events": events}
    return processes


def merged_events(processes):
    """The run's entries and exits as one sequence: each forked process's after the parent's
    line at which it was forked, children in the order of their fork."""
    children = collections.defaultdict(list)
    roots = []
    for pid, p in processes.items():
        (children[p["parent"]] if p["parent"] in processes else roots).append(pid)
    if len(roots) != 1:
        sys.exit(f"run_flow: expected one first process, found {len(roots)}")

    def walk(pid):
        p = processes[pid]
        forks = sorted(children[pid], key=lambda c: (processes[c]["at"], c))
        out = []
        k = 0
        for i, event in enumerate(p["events"] + [None]):
            while k < len(forks) and processes[forks[k]]["at"] <= i:
                out.extend(walk(forks[k]))
                k += 1
            if event is not None:
                out.append(event)
        return out

    return walk(roots[0])


def locate(binary, addresses, source):
    """Function name and source file (relative to the tree) of each address."""
    addresses = sorted(addresses)
    result = subprocess.run(["addr2line", "-f", "-C", "-e", str(binary)] + [hex(a) for a in addresses],
                            check=True, capture_output=True, text=True).stdout.splitlines()
    places = {}
    root = str(source.resolve()) + "/"
    for i, address in enumerate(addresses):
        name, where = result[2 * i], result[2 * i + 1]
        path = where.rsplit(":", 1)[0]
        path = os.path.normpath(path)
        if path.startswith(root):
            path = path[len(root):]
        places[address] = (name, path)
    return places


def unit_of(path):
    """A header and its .cpp are one file of the layer: "src/run/runs/single_run"."""
    return re.sub(r"\.(h|cpp)$", "", path)


def special_member(name):
    """A constructor, destructor or assignment: called where a value is made, copied or left,
    and mostly written by the compiler, so it says nothing of where the run goes."""
    if "::operator=(" in name:
        return True
    head = name.split("(", 1)[0]
    parts = head.split("::")
    return len(parts) >= 2 and parts[-1].lstrip("~") == parts[-2]


def stage_of(path, stage_map):
    parts = path.split("/")
    if len(parts) == 4 and parts[:2] == ["src", "run"]:
        return parts[2]
    return stage_map.get(parts[-1], "?" + parts[-1])


def stays(sequence):
    out = []
    for item in sequence:
        if not out or out[-1][0] != item:
            out.append([item, 1])
        else:
            out[-1][1] += 1
    return out


def count(sequence):
    runs = stays(sequence)
    seen = set()
    returns = 0
    visits = collections.Counter()
    for item, _ in runs:
        visits[item] += 1
        if item in seen:
            returns += 1
        seen.add(item)
    return runs, returns, visits


def report(title, sequence, show_path):
    runs, returns, visits = count(sequence)
    print(f"  {title}: {len(runs)} stays, {returns} of them returns, {len(visits)} places")
    for item, n in sorted(visits.items(), key=lambda kv: (-kv[1], kv[0])):
        print(f"    {n:3d}  {item}")
    if show_path:
        print("    in order: " + " > ".join(f"{item}({n})" for item, n in runs))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rev", help="a commit to measure (default: this tree as it is on disk)")
    parser.add_argument("--work", help="folder for the build and the traces (default: a new one under /tmp)")
    parser.add_argument("--stages", default=str(TREE), help="tree whose src/run/STAGE/ folders name the stages")
    parser.add_argument("--jobs", type=int, default=3, help="build jobs")
    parser.add_argument("--time", default="5", help="-time of each level")
    parser.add_argument("--every-entry", action="store_true", help="count every entry, not only the first")
    parser.add_argument("--order", action="store_true", help="print each sequence of stays")
    parser.add_argument("--functions", action="store_true", help="print the first entries, function by function")
    args = parser.parse_args()

    work = pathlib.Path(args.work) if args.work else pathlib.Path(tempfile.mkdtemp(prefix="run_flow-"))
    work.mkdir(parents=True, exist_ok=True)
    source = export_revision(args.rev, work / "source") if args.rev else TREE
    binary = build(source, work, args.jobs)
    stage_map = {p.name: p.parent.name for p in pathlib.Path(args.stages, "src", "run").glob("*/*")}

    examples = source / "examples"
    runs = {
        "single level": ["-in", str(examples / "microban_1.xsb"), "-out", str(work / "single.txt"),
                         "-time", args.time],
        "collection": ["-in", str(examples / "microban_sample.txt"), "-level", "all",
                       "-out", str(work / "collection.txt"), "-time", args.time],
    }
    print(f"run_flow: {args.rev or 'this tree'} ({binary})")
    for title, arguments in runs.items():
        for old in ("single.txt", "collection.txt"):
            (work / old).unlink(missing_ok=True)
        processes = trace_run(binary, arguments, work / ("trace-" + title.replace(" ", "-")))
        events = merged_events(processes)
        places = locate(binary, {a for _, a in events}, source)
        entered = [a for kind, a in events if kind == "E" and places[a][1].startswith("src/run/")]
        # Followed from run_program on: what the static constructors did before main is not the run.
        start = next(i for i, a in enumerate(entered) if places[a][0].startswith("run_program("))
        entered = [a for a in entered[start:] if not special_member(places[a][0])]
        if not args.every_entry:
            first = []
            seen = set()
            for a in entered:
                if a not in seen:
                    seen.add(a)
                    first.append(a)
            entered = first
        print(f"{title}: pushsolve {' '.join(arguments)}")
        print(f"  {len(processes)} processes, {len(entered)} functions entered")
        if args.functions:
            for a in entered:
                name, path = places[a]
                print(f"    {path}  {name}")
        files = [unit_of(places[a][1]).split("/", 2)[2] for a in entered]
        report("files", files, args.order)
        report("stages", [stage_of(places[a][1], stage_map) for a in entered], args.order)


if __name__ == "__main__":
    main()
