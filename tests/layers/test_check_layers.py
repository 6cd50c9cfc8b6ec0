"""The include check on small trees of its own: what it must refuse and what it must let pass."""

import os
import tempfile
import unittest

import check_layers

CMAKE = """tandral_layer(base)
tandral_layer(mid base)
tandral_layer(top mid)
tandral_layer(side base)
tandral_layer(doubles FOLDER t/doubles mid)
"""


def make_tree(root, files):
    with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as cmake:
        cmake.write(CMAKE)
    for path, includes in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as source:
            source.write("// " + path + "\n")
            for header in includes:
                # A header spelled with its own quotes or brackets stands as it is.
                spelled = header if header[0] in '"<' else f'"{header}"'
                source.write(f"#include {spelled}\n")
            source.write("#include <string>\n")


# Each case: a tree (each file with the headers it includes), the faults it must show and, when
# the case has one, its layers' orders of rooms (none otherwise).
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
    ("a lower layer including a higher one in angle brackets", {
        "mid/screen.h": ["<top/a/x.h>"], "top/a/x.h": [],
    }, ["mid/screen includes top/a/x: mid is not built on top"]),
    ("a lower layer including a higher one by a relative path", {
        "mid/screen.cpp": ["../top/a/x.h"], "top/a/x.h": [],
    }, ["mid/screen includes top/a/x: mid is not built on top"]),
    ("a relative include found beside the file closes a circle of rooms", {
        "top/a/x.cpp": ["../b/y.h"], "top/b/y.h": [], "top/b/y.cpp": ["../a/x.h"],
        "top/a/x.h": [],
    }, ["the rooms top/a, top/b include each other in a circle: top/a/x includes top/b/y; "
        "top/b/y includes top/a/x"]),
    ("a quoted include beside the file before the one from the root", {
        "side/s.h": [], "base/side/s.h": [], "base/clock.cpp": ["side/s.h"],
    }, []),
    ("an angle include is looked for from the root alone", {
        "base/side/s.h": [], "base/clock.cpp": ["<side/s.h>"], "side/s.h": [],
        "mid/screen.cpp": ["<../top/a/x.h>"], "top/a/x.h": [],
    }, ["base/clock includes side/s: base is not built on side"]),
    ("an include of a file no layer holds", {
        "mid/screen.cpp": ["t/common/dir.h"], "t/common/dir.h": [],
    }, ["mid/screen includes t/common/dir, which no layer holds"]),
    ("a layer in another folder, above the layers it uses", {
        "t/doubles/fake.cpp": ["mid/screen.h", "base/clock.h"], "mid/screen.h": [],
        "base/clock.h": [],
    }, []),
    ("a layer including one kept in another folder", {
        "mid/screen.cpp": ["t/doubles/fake.h"], "t/doubles/fake.h": [],
    }, ["mid/screen includes t/doubles/fake: mid is not built on doubles"]),
    ("a layer in another folder including one it is not built on", {
        "t/doubles/fake.cpp": ["side/s.h"], "side/s.h": [],
    }, ["t/doubles/fake includes side/s: doubles is not built on side"]),
    ("rooms that include only the rooms before them, and themselves", {
        "top/c/z.cpp": ["top/b/y.h", "top/a/w.h", "top/c/v.h"], "top/b/y.h": ["top/a/w.h"],
        "top/a/w.h": [], "top/c/v.h": [],
    }, [], {"top": ["a", "b", "c"]}),
    ("a room including one after it, with no circle", {
        "top/a/w.cpp": ["top/c/z.h"], "top/c/z.h": [],
    }, ["top/a/w includes top/c/z: a stands before c in top's order (a < b < c)"],
     {"top": ["a", "b", "c"]}),
    ("a room including one after it in angle brackets", {
        "top/b/y.cpp": ["<top/c/z.h>"], "top/c/z.h": [],
    }, ["top/b/y includes top/c/z: b stands before c"], {"top": ["a", "b", "c"]}),
    ("a room the order does not name, and a file beside the rooms", {
        "top/d/u.h": [], "top/x.h": [], "top/a/w.h": [],
    }, ["top/d/u is in no room of top's order", "top/x is in no room of top's order"],
     {"top": ["a", "b", "c"]}),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected, *orders in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                make_tree(root, files)
                problems, _ = check_layers.faults(root, orders[0] if orders else {})
                self.assertEqual(len(problems), len(expected), problems)
                for problem, part in zip(problems, expected):
                    self.assertIn(part, problem)

    def test_the_layers_reach_what_their_bases_reach(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {})
            layers = check_layers.read_layers(root)
        self.assertEqual(layers["top"]["reach"], {"top", "mid", "base"})
        self.assertEqual(layers["side"]["reach"], {"side", "base"})
        self.assertEqual(layers["base"]["reach"], {"base"})
        self.assertEqual(layers["doubles"], {"folder": "t/doubles",
                                             "reach": {"doubles", "mid", "base"}})

    def test_the_tree_declares_the_door_rooms_order(self):
        self.assertEqual(check_layers.ROOM_ORDERS["door"],
                         ["state", "screen", "dropfiles", "visit", "keys"])


if __name__ == "__main__":
    unittest.main()
