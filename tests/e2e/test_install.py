"""Installed like real software: the tree of `cmake --install --prefix DIR`, the Debian package
CPack makes of the same, the manual pages as man shows them, and a visit in an empty door
directory that plays with the installed pictures and a sysop's own menu."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BIN, SOURCE, Visit

PROGRAMS = ["tandral", "rankbul", "tandinit"]
PICTURES = ["instr.ans", "intro.ans", "menu.ans", "score.ans", "table.ans"]
PAGES = ["rankbul.1", "tandinit.1", "tandral.1"]
LAUNCHERS = ["enigma-socket.sh", "talisman.sh", "vision3.sh"]
MAN_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                "EXIT STATUS", "EXAMPLES", "SEE ALSO"]

# Every file of the installation, by its path below the prefix, and where it comes from.
TREE = dict(
    [("bin/" + p, None) for p in PROGRAMS] +
    [("share/tandral/" + p, "art/" + p) for p in PICTURES + ["tandral.cfg"]] +
    [("share/man/man1/" + p, "doc/man/" + p) for p in PAGES] +
    [("share/doc/tandral/README", "doc/README.installed"),
     ("share/doc/tandral/copyright", "doc/copyright"),
     ("share/doc/tandral/sysop_guide.md", "doc/sysop_guide.md")] +
    [("share/doc/tandral/launchers/" + l, "doc/launchers/" + l) for l in LAUNCHERS])


def files_below(top):
    found = set()
    for root, _, names in os.walk(top):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), top))
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def install(prefix):
    subprocess.run(["cmake", "--install", BIN, "--prefix", prefix], check=True,
                   capture_output=True)


class Installation(unittest.TestCase):
    def setUp(self):
        self.prefix = tempfile.mkdtemp(prefix="tandral-prefix-")
        install(self.prefix)

    def tearDown(self):
        shutil.rmtree(self.prefix, ignore_errors=True)

    def test_the_installed_tree(self):
        self.assertEqual(files_below(self.prefix), set(TREE))
        for path, source in TREE.items():
            installed = os.path.join(self.prefix, path)
            if source is None or "/launchers/" in path:
                self.assertTrue(os.access(installed, os.X_OK), path)
            if source is None:
                done = subprocess.run([installed, "--version"], capture_output=True)
                self.assertTrue(done.stdout.startswith(path[4:].encode() + b" (Tandral) "))
            else:
                self.assertEqual(read(installed), read(os.path.join(SOURCE, source)), path)

    def test_man_shows_each_page_without_a_warning(self):
        environment = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat",
                           LC_ALL="C.UTF-8")
        for page in PAGES:
            with self.subTest(page):
                path = os.path.join(self.prefix, "share/man/man1", page)
                shown = subprocess.run(["man", "--warnings", "-l", path], env=environment,
                                       capture_output=True, timeout=30)
                self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                text = shown.stdout.decode()
                title = page[:-2].upper() + "(1)"
                self.assertTrue(text.startswith(title), text[:80])
                headings = [l for l in text.splitlines() if l and not l[0].isspace()]
                self.assertEqual(headings[1:-1], MAN_SECTIONS)

    def test_a_visit_in_an_empty_door_directory_plays_with_the_installed_pictures(self):
        v = Visit()
        try:
            for name in PICTURES:
                os.remove(os.path.join(v.dir, name))
            own_menu = b"\x1b[1;33mOUR OWN MENU: P to play, Q to quit\r\n"
            with open(os.path.join(v.dir, "menu.ans"), "wb") as f:
                f.write(own_menu)
            v.start(bin_dir=os.path.join(self.prefix, "bin"))
            caller = v.caller
            caller.wait_for("- Any Key -", row=22)
            intro = read(os.path.join(self.prefix, "share/tandral/intro.ans"))
            self.assertIn(intro.split(b"\r\n")[0], caller.raw)
            caller.send("x")
            caller.wait_for("OUR OWN MENU")
            caller.send("i")
            caller.wait_for("- Any Key -", row=22)
            instructions = read(os.path.join(self.prefix, "share/tandral/instr.ans"))
            self.assertIn(instructions.split(b"\r\n")[1], caller.raw)
            self.assertFalse(caller.shows("File not found!"))
            caller.send("x")
            caller.wait_for("OUR OWN MENU")
            caller.send("q")
            self.assertEqual(v.wait_exit(), 0)
            self.assertEqual(sorted(n for n in os.listdir(v.dir) if n.endswith(".ans")),
                             ["menu.ans"])
        finally:
            v.close()


class DebianPackage(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="tandral-deb-")

    def tearDown(self):
        shutil.rmtree(self.out, ignore_errors=True)

    def test_the_package_holds_the_installed_tree(self):
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BIN, "CPackConfig.cmake"),
                        "-B", self.out], check=True, capture_output=True, timeout=120)
        packages = [n for n in os.listdir(self.out) if n.endswith(".deb")]
        self.assertEqual(len(packages), 1)
        package = os.path.join(self.out, packages[0])
        self.assertTrue(packages[0].startswith("tandral_"), packages)

        listed = subprocess.run(["dpkg-deb", "-c", package], check=True,
                                capture_output=True).stdout.decode()
        files = {line.split()[-1][len("./usr/"):] for line in listed.splitlines()
                 if not line.startswith("d")}
        # Debian keeps manual pages compressed.
        expected = {p + ".gz" if p.startswith("share/man/") else p for p in TREE}
        self.assertEqual(files, expected)

        fields = subprocess.run(["dpkg-deb", "-f", package], check=True,
                                capture_output=True).stdout.decode()
        control = dict(line.split(": ", 1) for line in fields.splitlines()
                       if ": " in line and not line.startswith(" "))
        self.assertEqual(control["Package"], "tandral")
        self.assertEqual(control["Section"], "games")
        self.assertIn("<", control["Maintainer"])
        self.assertIn("libc6", control["Depends"])
        self.assertIn("libstdc++6", control["Depends"])
        self.assertEqual(control["Description"], "card-game door for bulletin-board systems")


if __name__ == "__main__":
    unittest.main()
