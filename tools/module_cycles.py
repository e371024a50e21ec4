#!/usr/bin/env python3
"""Module cycles and layer breaches in the include graph of src/.

A module is a header and its .cpp together (src/thread_a/plan/core_store.h and .cpp are the
module thread_a/plan/core_store). Module M depends on module N when a file of M includes a
header of N. Prints every cycle of modules (each strongly connected group, with one cycle
through it) and every include that goes up the layers or from one search thread into the
other search; exits 1 when it found any, else 0.

    python3 tools/module_cycles.py [SOURCE_DIR]
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SUFFIXES = {".h", ".cpp"}

# The layers from the bottom; the searches (the two threads, the feature-space search and
# the optimiser) share one and never include each other.
LAYERS = {"base": 0, "board": 1, "analysis": 2, "thread_a": 3, "thread_b": 3,
          "feature_search": 3, "optimiser": 3, "run": 4}


def module_graph(src: Path) -> dict[str, set[str]]:
    """Each module of src and the modules it includes, itself left out."""
    files = [p for p in src.rglob("*") if p.suffix in SUFFIXES and p.is_file()]
    modules = {str(p.relative_to(src).with_suffix("")) for p in files}
    graph: dict[str, set[str]] = {m: set() for m in modules}
    for path in files:
        module = str(path.relative_to(src).with_suffix(""))
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = str(Path(name).with_suffix(""))
            if target in modules and target != module:
                graph[module].add(target)
    return graph


def strong_groups(graph: dict[str, set[str]]) -> list[list[str]]:
    """The strongly connected groups of more than one module (Tarjan's algorithm, without
    recursion, so that a deep chain of includes cannot exhaust the stack)."""
    index: dict[str, int] = {}
    low: dict[str, int] = {}
    on_stack: set[str] = set()
    stack: list[str] = []
    groups: list[list[str]] = []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return sorted(groups)


def cycle_through(graph: dict[str, set[str]], group: list[str]) -> list[str]:
    """One cycle inside the group, from its first module back to it (breadth first, so the
    shortest)."""
    members = set(group)
    start = group[0]
    came_from = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for child in sorted(graph[node] & members):
            if child == start:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [start]
            if child not in came_from:
                came_from[child] = node
                queue.append(child)
    return group  # not reached: every member of a group lies on a cycle through the start


def layer_breaches(graph: dict[str, set[str]]) -> list[str]:
    """Includes that go up the layers, or from one search thread into the other."""
    found = []
    for module in sorted(graph):
        here = module.split("/")[0]
        for target in sorted(graph[module]):
            there = target.split("/")[0]
            if here not in LAYERS or there not in LAYERS or here == there:
                continue
            if LAYERS[there] >= LAYERS[here]:
                found.append(f"{module} includes {target}")
    return found


def main(argv: list[str]) -> int:
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent
    src = root / "src" if (root / "src").is_dir() else root
    graph = module_graph(src)
    if not graph:
        print(f"{src}: no modules found", file=sys.stderr)
        return 2
    groups = strong_groups(graph)
    breaches = layer_breaches(graph)
    for group in groups:
        print(f"module cycle among {len(group)} modules: {', '.join(group)}")
        print("  for one: " + " -> ".join(cycle_through(graph, group)))
    for breach in breaches:
        print(f"layer breach: {breach}")
    edges = sum(len(targets) for targets in graph.values())
    print(f"{len(graph)} modules, {edges} module includes: {len(groups)} cycles, "
          f"{len(breaches)} layer breaches")
    return 1 if groups or breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
