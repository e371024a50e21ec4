"""Tests of tools/module_cycles.py, and the check itself on the source tree."""

import contextlib
import io
import os
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("PUSHSOLVE_SOURCE_DIR") or Path(__file__).resolve().parents[2])
sys.path.insert(0, str(SOURCE_DIR / "tools"))

import module_cycles as mc  # noqa: E402


def run_main(root: Path) -> tuple[int, str]:
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        code = mc.main(["module_cycles.py", str(root)])
    return code, out.getvalue()


class FixtureTreeTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        self.src = Path(self.tmp.name) / "src"

    def write(self, name: str, *includes: str):
        path = self.src / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("".join(f'#include "{i}"\n' for i in includes) + "int x;\n")

    def test_a_cycle_through_a_source_file_is_one(self):
        # a.h -> b.h, and b.cpp -> a.h: the header and its .cpp are one module.
        self.write("thread_a/a.h", "thread_a/b.h")
        self.write("thread_a/a.cpp", "thread_a/a.h")
        self.write("thread_a/b.h")
        self.write("thread_a/b.cpp", "thread_a/b.h", "thread_a/a.h")
        self.write("thread_a/c.h", "thread_a/a.h")
        code, said = run_main(Path(self.tmp.name))
        self.assertEqual(code, 1)
        self.assertIn("module cycle among 2 modules: thread_a/a, thread_a/b", said)
        self.assertIn("thread_a/a -> thread_a/b -> thread_a/a", said)
        self.assertNotIn("thread_a/c", said.split("\n")[0])

    def test_the_cycle_shown_is_a_shortest_one_inside_the_group(self):
        self.write("run/a.h", "run/b.h")
        self.write("run/b.h", "run/c.h")
        self.write("run/c.h", "run/d.h", "run/a.h")
        self.write("run/d.h", "run/a.h")
        graph = mc.module_graph(self.src)
        groups = mc.strong_groups(graph)
        self.assertEqual(groups, [["run/a", "run/b", "run/c", "run/d"]])
        self.assertEqual(mc.cycle_through(graph, groups[0]), ["run/a", "run/b", "run/c", "run/a"])

    def test_layers_include_downwards_and_the_threads_never_each_other(self):
        self.write("base/clock.h")
        self.write("board/board.h", "base/clock.h")          # downwards: fine
        self.write("board/reader.cpp", "analysis/zones.h")   # upwards
        self.write("analysis/zones.h", "board/board.h")
        self.write("thread_a/search.cpp", "thread_b/table.h", "analysis/zones.h")
        self.write("thread_b/table.h", "base/clock.h")
        code, said = run_main(Path(self.tmp.name))
        self.assertEqual(code, 1)
        self.assertEqual(mc.layer_breaches(mc.module_graph(self.src)),
                         ["board/reader includes analysis/zones",
                          "thread_a/search includes thread_b/table"])
        self.assertIn("0 cycles, 2 layer breaches", said)

    def test_a_tree_without_either_passes(self):
        self.write("base/a.h")
        self.write("base/a.cpp", "base/a.h", "base/b.h")
        self.write("base/b.h")
        self.write("run/main.cpp", "base/a.h", "board/missing.h")  # not in the tree: no module
        code, said = run_main(Path(self.tmp.name))
        self.assertEqual(code, 0, said)
        self.assertIn("3 modules, 2 module includes: 0 cycles, 0 layer breaches", said)


class SourceTreeTest(unittest.TestCase):
    def test_src_has_no_module_cycle_and_no_layer_breach(self):
        code, said = run_main(SOURCE_DIR)
        self.assertEqual(code, 0, said)


if __name__ == "__main__":
    unittest.main()
