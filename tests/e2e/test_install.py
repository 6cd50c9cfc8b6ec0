"""Installed like real software, both ways the sysop guide gives: `cmake --install` into a prefix
and the Debian package (built with dpkg-buildpackage in a copy of the sources, checked by
lintian). For each, the installed tree, and the guide's "Before any board" steps run as written
with only the prefix changed: the door folder, the folder handed to the board's user (one the
test makes, when it runs as root), a configuration per node, a first visit at the console, a
caller's visit the way Synchronet starts the door, and rankbul."""

import glob
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from boards import REAL_NAME, cooked, door32_lines, expand, fields, moved, recipe
from guide import assign, assignment, steps
from harness import BIN, SOURCE, Terminal, Visit, project_version

PROGRAMS = ["rankbul", "tandedit", "tandinit", "tandleague", "tandral"]
PICTURES = ["instr.ans", "intro.ans", "lmenu.ans", "lscore.ans", "menu.ans", "score.ans",
            "table.ans"]
PAGES = ["rankbul.6", "tandedit.6", "tandinit.6", "tandleague.6", "tandral.6"]
LAUNCHERS = ["enigma-socket.sh", "talisman.sh", "vision3.sh", "wwiv.sh"]
MAN_SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES",
                "EXIT STATUS", "EXAMPLES", "SEE ALSO"]

# Every file of the installation, by its path below the prefix, and where it comes from.
TREE = dict(
    [("games/" + p, None) for p in PROGRAMS] +
    [("share/games/tandral/" + p, "art/" + p) for p in PICTURES + ["tandral.cfg"]] +
    [("share/games/tandral/launchers/" + l, "doc/launchers/" + l) for l in LAUNCHERS] +
    [("share/man/man6/" + p, "doc/man/" + p) for p in PAGES] +
    [("share/doc/tandral/README", "doc/README.installed"),
     ("share/doc/tandral/copyright", "LICENSE"),
     ("share/doc/tandral/sysop_guide.md", "doc/sysop_guide.md")])



def packaged(path, source):
    """Where Debian's package has a file of the tree: below /usr, the manual pages and the
    documents over 4 kB compressed (dh_compress)."""
    document = path.startswith("share/doc/") and not path.endswith("/copyright")
    large = source is not None and os.path.getsize(os.path.join(SOURCE, source)) > 4096
    compressed = path.startswith("share/man/") or (document and large)
    return "usr/" + path + (".gz" if compressed else "")


# The package's tree, with its changelog.
PACKAGE_TREE = {packaged(path, source) for path, source in TREE.items()} | {
    "usr/share/doc/tandral/changelog.gz"}

SYNCHRONET_ID = "Synchronet BBS for Linux  Version 3.22a"
BBS_USER_DEFAULT = "bbs"


def run(argv, **options):
    """Runs an outside program; when it fails, the failure shows the program's own output."""
    done = subprocess.run(argv, capture_output=True, text=True, **options)
    if done.returncode != 0:
        raise AssertionError("%s exited with %d\n--- stdout:\n%s\n--- stderr:\n%s" % (
            " ".join(argv) if isinstance(argv, list) else argv, done.returncode, done.stdout,
            done.stderr))
    return done


def files_below(top):
    found = set()
    for root, _, names in os.walk(top):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), top))
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def open_folder(path):
    """A temporary folder the board's user may enter too."""
    os.chmod(path, 0o755)
    return path


def as_user(name):
    """What a child runs before the program to become the board's user; None: stay as is."""
    if name is None:
        return None
    entry = pwd.getpwnam(name)

    def become():
        os.setgroups([])
        os.setgid(entry.pw_gid)
        os.setuid(entry.pw_uid)
    return become


def the_guides_install_line(block, first_word):
    lines = [l for l in block.splitlines() if l.startswith(first_word + " ")]
    if len(lines) != 1:
        raise AssertionError("no single %s line in the guide's block:\n%s" % (first_word, block))
    return lines[0]


def left_out_of_the_copy(directory, names):
    """The build folders, the play folder and git's of the sources' top, and Python's caches."""
    top = os.path.samefile(directory, SOURCE)
    return [n for n in names if n == "__pycache__" or top and (
        n in (".git", "run") or n.startswith(("build", "obj-")))]


class GuideSteps:
    """The guide's steps for the installation below self.prefix. The guide's door folder and
    Synchronet's tree are moved into a temporary folder; the board's user is made for the test
    when it runs as root, otherwise the test's own user runs everything and the owner step is
    left out."""

    def start_guide(self):
        self.top = open_folder(tempfile.mkdtemp(prefix="tandral-guide-"))
        self.door = os.path.join(self.top, "door")
        self.board = os.path.join(self.top, "board")
        self.user = None
        if os.geteuid() == 0:
            self.user = "tandral%d" % os.getpid()
            run(["useradd", "--system", "--no-create-home", "--user-group",
                 "--shell", "/usr/sbin/nologin", self.user])
        self.terminals = []
        self.process = None

    def stop_guide(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        for terminal in self.terminals:
            terminal.close()
        if self.user:
            subprocess.run(["userdel", self.user], capture_output=True)
        shutil.rmtree(self.top, ignore_errors=True)

    def shell(self, block, user=None, **options):
        """Runs a block of the guide with bash, stopping at its first failing command."""
        return run(["bash", "-euc", moved(block, self.door, self.board)],
                   preexec_fn=as_user(user), timeout=60, **options)

    def start_door(self, block_or_argv, terminal, env=None, cwd=None):
        """A door the board's user starts, with the terminal as its standard I/O."""
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.door,
                       "TERM": "ansi", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        environment.update(env or {})
        argv = block_or_argv
        if isinstance(argv, str):
            argv = ["bash", "-euc", moved(argv, self.door, self.board)]
        self.terminals.append(terminal)
        self.process = subprocess.Popen(
            argv, cwd=cwd, env=environment, stdin=terminal.slave, stdout=terminal.slave,
            stderr=subprocess.PIPE, start_new_session=True, preexec_fn=as_user(self.user))
        return terminal

    def ended(self, terminal, seconds=15):
        end = time.monotonic() + seconds
        while self.process.poll() is None and time.monotonic() < end:
            terminal.pump(0.05)
        self.assertIsNotNone(self.process.poll(), "the door did not end")
        stderr = self.process.stderr.read().decode(errors="replace")
        self.process.stderr.close()
        self.assertEqual(self.process.returncode, 0, stderr)

    def test_the_guides_steps_run_as_written(self):
        prefix_steps = "PREFIX='%s'\n" % self.prefix
        self.shell(prefix_steps + steps("folder"))
        self.assertEqual(os.path.realpath(os.path.join(self.door, "tandral")),
                         os.path.realpath(os.path.join(self.prefix, "games", "tandral")))
        self.assertEqual(read(os.path.join(self.door, "tandral.cfg")),
                         read(os.path.join(SOURCE, "art", "tandral.cfg")))
        self.assertFalse(any(n.endswith(".ans") for n in os.listdir(self.door)))

        nodes = steps("node-configs")
        if self.user:
            owner = steps("owner")
            self.assertEqual(assignment(owner, "BBS_USER"), BBS_USER_DEFAULT)
            self.shell(assign(owner, "BBS_USER", self.user))
        self.shell(nodes)
        if self.user:
            for name in os.listdir(self.door):
                self.assertEqual(pwd.getpwuid(os.lstat(os.path.join(self.door, name)).st_uid)
                                 .pw_name, self.user, name)
        sample = read(os.path.join(self.door, "tandral.cfg")).split(b"\r\n", 1)[1]
        for node in range(1, 5):
            line1, rest = read(os.path.join(self.door, "node%d.cfg" % node)).split(b"\r\n", 1)
            self.assertEqual(line1.decode(), moved("/sbbs/node%d/DOOR32.SYS" % node, self.door,
                                                   self.board))
            self.assertEqual(rest, sample)

        self.first_visit_at_the_console()
        self.a_callers_visit_as_synchronet_starts_it()

        self.shell(steps("rankbul"), user=self.user)
        plain = read(os.path.join(self.door, "tandbull.txt"))
        self.assertIn(REAL_NAME.encode(), plain)
        self.assertIn(REAL_NAME.encode(), read(os.path.join(self.door, "tandbull.ans")))
        self.assertFalse(os.path.exists(os.path.join(self.door, "HINJO.ERR")))

    def first_visit_at_the_console(self):
        console = self.start_door(steps("first-visit"),
                                  Terminal(answer_dsr=False, encoding="utf-8"))
        console.wait_for("- Any Key -", row=22)
        console.send("x")
        console.wait_for("Instructions")  # the installed menu.ans: the folder has no pictures
        console.send("q")
        console.wait_for("Returning To Local", row=5)
        self.ended(console)
        self.assertTrue(os.path.exists(os.path.join(self.door, "1.crd")))

    def a_callers_visit_as_synchronet_starts_it(self):
        """Node 2's DOOR32.SYS, the door on a cooked pseudo-terminal, the caller plays a hand."""
        entry = fields(recipe("synchronet-stdio", "entry"))
        node = moved("/sbbs/node2/", self.door, self.board)
        os.makedirs(node)
        with open(os.path.join(node, "DOOR32.SYS"), "wb") as f:
            f.write(b"".join(l.encode() + b"\n"
                             for l in door32_lines(0, -1, SYNCHRONET_ID, node=2)))
        argv = moved(expand(entry["Command Line"], {"%#": 2}), self.door, self.board).split()
        terminal = Terminal()
        cooked(terminal.slave)
        caller = self.start_door(argv, terminal,
                                 cwd=moved(entry["Start-up Directory"], self.door, self.board))
        caller.pass_intro()
        caller.send("p")
        caller.wait_for(" 48", row=15)
        caller.send("d")
        caller.wait_for("Another Hand? (Y/N)", row=18)
        caller.send("n")
        caller.wait_for(REAL_NAME, row=10)
        caller.send("x")
        caller.wait_for("Returning To", row=5)
        self.ended(caller)


class PrefixInstall(GuideSteps, unittest.TestCase):
    def setUp(self):
        self.start_guide()
        self.prefix = os.path.join(self.top, "prefix")
        block = steps("install-prefix")
        guide_prefix = assignment(block, "PREFIX")
        install = [l for l in block.splitlines() if l.startswith("cmake --install ")]
        self.assertEqual(install, ["cmake --install build --prefix " + guide_prefix])
        # The guide's build folder is the test's build, its prefix a temporary one.
        run(["bash", "-euc", install[0].replace(" build ", " '%s' " % BIN).replace(
            guide_prefix, "'%s'" % self.prefix)])

    def tearDown(self):
        self.stop_guide()

    def test_the_installed_tree(self):
        self.assertEqual(files_below(self.prefix), set(TREE))
        for path, source in TREE.items():
            installed = os.path.join(self.prefix, path)
            if source is None or "/launchers/" in path:
                self.assertTrue(os.access(installed, os.X_OK), path)
            if source is None:
                done = run([installed, "--version"])
                self.assertTrue(done.stdout.startswith(
                    "%s (Tandral) %s\n" % (os.path.basename(path), project_version())))
                self.assertIn("MIT licence", done.stdout)
            else:
                self.assertEqual(read(installed), read(os.path.join(SOURCE, source)), path)

    def test_man_shows_each_page_without_a_warning(self):
        environment = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat",
                           LC_ALL="C.UTF-8")
        for page in PAGES:
            with self.subTest(page):
                path = os.path.join(self.prefix, "share/man/man6", page)
                shown = subprocess.run(["man", "--warnings", "-l", path], env=environment,
                                       capture_output=True, timeout=30)
                self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                text = shown.stdout.decode()
                title = page[:-2].upper() + "(6)"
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
            v.start(bin_dir=os.path.join(self.prefix, "games"))
            caller = v.caller
            caller.wait_for("- Any Key -", row=22)
            intro = read(os.path.join(self.prefix, "share/games/tandral/intro.ans"))
            self.assertIn(intro.split(b"\r\n")[0], caller.raw)
            caller.send("x")
            caller.wait_for("OUR OWN MENU")
            caller.send("i")
            caller.wait_for("- Any Key -", row=22)
            instructions = read(os.path.join(self.prefix, "share/games/tandral/instr.ans"))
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


class DebianPackage(GuideSteps, unittest.TestCase):
    """One package build for all the tests of the class, in a copy of the sources (never in
    the build folders of the tests), as the guide gives it; unpacked instead of installed into
    this machine."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="tandral-deb-")
        source = os.path.join(cls.out, "tandral")
        shutil.copytree(SOURCE, source, symlinks=True, ignore=left_out_of_the_copy)
        block = steps("install-package")
        build = the_guides_install_line(block, "dpkg-buildpackage")
        # The unit tests ran in this suite already; the package's own run of them is left out.
        environment = dict(os.environ, DEB_BUILD_OPTIONS="nocheck parallel=6")
        run(["bash", "-euc", build], cwd=source, env=environment, timeout=600)
        pattern = the_guides_install_line(block, "apt").split()[-1]
        cls.packages = glob.glob(os.path.join(source, pattern))
        cls.changes = glob.glob(os.path.join(cls.out, "tandral_*.changes"))
        cls.guide_prefix = assignment(block, "PREFIX")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def setUp(self):
        self.assertEqual(len(self.packages), 1, self.packages)
        self.package = self.packages[0]
        self.start_guide()
        root = os.path.join(self.top, "root")
        run(["dpkg-deb", "-x", self.package, root])
        open_folder(root)
        self.prefix = root + self.guide_prefix

    def tearDown(self):
        self.stop_guide()

    def test_the_package_holds_the_installed_tree(self):
        listed = run(["dpkg-deb", "-c", self.package]).stdout
        files = {line.split()[-1][len("./"):] for line in listed.splitlines()
                 if not line.startswith("d")}
        self.assertEqual(files, PACKAGE_TREE)
        for program in PROGRAMS:
            self.assertTrue(os.access(os.path.join(self.prefix, "games", program), os.X_OK))

    def test_the_control_fields(self):
        fields_text = run(["dpkg-deb", "-f", self.package]).stdout
        control = dict(line.split(": ", 1) for line in fields_text.splitlines()
                       if ": " in line and not line.startswith(" "))
        self.assertEqual(control["Package"], "tandral")
        self.assertEqual(control["Version"], project_version())
        self.assertEqual(control["Section"], "games")
        self.assertEqual(control["Description"], "card-game door for bulletin-board systems")
        self.assertEqual(control["Recommends"], "man-db")
        # From the programs' own links (dpkg-shlibdeps), not written by hand.
        for library in ("libc6 (>=", "libstdc++6 (>=", "libgcc-s1 (>="):
            self.assertIn(library, control["Depends"])

    def test_lintian_finds_no_error_and_no_warning(self):
        self.assertEqual(len(self.changes), 1, self.changes)
        done = subprocess.run(["lintian", "--info", "--display-info", self.changes[0]],
                              capture_output=True, text=True, timeout=300)
        said = done.stdout + done.stderr
        tags = [l for l in said.splitlines() if re.match(r"[EW]: ", l)]
        self.assertEqual((done.returncode, tags), (0, []), said)

    def test_the_programs_are_built_with_debians_hardening(self):
        for program in PROGRAMS:
            with self.subTest(program):
                path = os.path.join(self.prefix, "games", program)
                dynamic = run(["readelf", "--dynamic", "--wide", path]).stdout
                self.assertRegex(dynamic, r"FLAGS_1.*\bNOW\b.*\bPIE\b")
                self.assertIn("GNU_RELRO", run(["readelf", "--program-headers", path]).stdout)
                symbols = run(["readelf", "--dyn-syms", "--wide", path]).stdout
                self.assertIn("__stack_chk_fail", symbols)
        symbols = run(["readelf", "--dyn-syms", "--wide",
                       os.path.join(self.prefix, "games", "tandral")]).stdout
        self.assertRegex(symbols, r"__\w+_chk\b")

    def test_the_copyright_is_machine_readable_and_holds_the_mit_licence(self):
        text = read(os.path.join(self.prefix, "share/doc/tandral/copyright")).decode()
        paragraphs = text.split("\n\n")
        self.assertTrue(paragraphs[0].startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Files: *\nCopyright: 2026 The Tandral developers\nLicense: Expat\n",
                      paragraphs[1])
        licence = paragraphs[-1].splitlines()
        self.assertEqual(licence[0], "License: Expat")
        body = "\n".join("" if l == " ." else l[1:] for l in licence[1:])
        self.assertIn(body.strip(), read(os.path.join(SOURCE, "LICENSE")).decode())
        self.assertTrue(body.startswith("Permission is hereby granted"))


if __name__ == "__main__":
    unittest.main()
