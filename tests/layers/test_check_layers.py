"""The include check on small trees of its own: what it must refuse and what it must let pass."""

import os
import tempfile
import unittest

import check_layers

CMAKE = """tandral_layer(base)
tandral_layer(mid base)
tandral_layer(top mid)
tandral_layer(side base)
"""


def make_tree(root, files):
    with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as cmake:
        cmake.write(CMAKE)
    for path, includes in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as source:
            source.write("// " + path + "\n")
            for header in includes:
                source.write(f'#include "{header}"\n')
            source.write("#include <string>\n")


# Each case: a tree (each file with the headers it includes) and the faults it must show.
CASES = [
    ("a clean tree", {
        "base/clock.h": [], "base/clock.cpp": ["base/clock.h"],
        "mid/screen.h": ["base/clock.h"], "top/a/x.cpp": ["mid/screen.h", "base/clock.h"],
    }, []),
    ("a circle inside one room", {
        "top/a/x.h": [], "top/a/x.cpp": ["top/a/y.h"],
        "top/a/y.h": [], "top/a/y.cpp": ["top/a/x.h"],
    }, []),
    ("a circle across two rooms, closed by a .cpp", {
        "top/a/x.h": [], "top/a/x.cpp": ["top/b/y.h"],
        "top/b/y.h": [], "top/b/y.cpp": ["top/a/x.h"],
    }, ["the rooms top/a, top/b include each other in a circle: top/a/x includes top/b/y; "
        "top/b/y includes top/a/x"]),
    ("a circle of three across a room and a layer's own files", {
        "top/a/x.h": ["top/b/y.h"], "top/b/y.h": ["top/z.h"], "top/z.h": [],
        "top/z.cpp": ["top/a/x.h"],
    }, ["the rooms top, top/a, top/b include each other"]),
    ("two rooms that use each other through different modules", {
        "top/a/x.cpp": ["top/b/y.h"], "top/b/y.h": [],
        "top/b/z.cpp": ["top/a/w.h"], "top/a/w.h": [],
    }, ["the rooms top/a, top/b include each other in a circle: top/a/x includes top/b/y; "
        "top/b/z includes top/a/w"]),
    ("rooms in an order", {
        "top/a/x.cpp": ["top/b/y.h", "top/c/z.h"], "top/b/y.h": ["top/c/z.h"], "top/c/z.h": [],
    }, []),
    ("a lower layer including a higher one", {
        "mid/screen.h": ["top/a/x.h"], "top/a/x.h": [],
    }, ["mid/screen includes top/a/x: mid is not built on top"]),
    ("a layer including one it is not built on", {
        "side/s.cpp": ["mid/screen.h"], "mid/screen.h": [],
    }, ["side/s includes mid/screen: side is not built on mid"]),
    ("a header of no module, such as a system one", {
        "top/a/x.cpp": ["gtest/gtest.h"],
    }, []),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, files)
                problems, _ = check_layers.faults(root)
                self.assertEqual(len(problems), len(expected), problems)
                for problem, part in zip(problems, expected):
                    self.assertIn(part, problem)

    def test_the_layers_reach_what_their_bases_reach(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {})
            layers = check_layers.read_layers(root)
        self.assertEqual(layers["top"], {"top", "mid", "base"})
        self.assertEqual(layers["side"], {"side", "base"})
        self.assertEqual(layers["base"], {"base"})


if __name__ == "__main__":
    unittest.main()
