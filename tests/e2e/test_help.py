"""--help and --version of the three programs: the text on standard output, exit code 0, and
nothing created or changed in the directory; any other command line is read as before."""

import os
import shutil
import subprocess
import tempfile
import termios
import unittest
import pty

from harness import BIN, SOURCE, project_version

# What each program's help must name; the door's option and value spellings are the ones its
# manual page uses.
NAMED = {
    "tandral": ["Usage: tandral CONFIG", "LOCAL", "/FD", "*%IRQ%", "--port=VALUE",
                "--charset=VALUE", "-h, --help", "--version", "HINJO_PORT", "stdio", "fd:N",
                "telnet:N", "/dev/ttyUSB0", "HINJO_CHARSET", "cp437", "utf-8", "auto",
                "PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID", "PCBDAT", "IRQ", "SHELL",
                "HINJO.ERR", "league.cfg", "lmenu.ans", "lscore.ans", "man tandral"],
    "rankbul": ["Usage: rankbul CONFIG [--html FILE]", "-h, --help", "--version", "player.dat",
                "league.cfg", "leagbull.ans", "leagbull.txt", "ansibulletin", "plainbulletin",
                "Environment: none", "man rankbul"],
    "tandinit": ["Usage: tandinit", "-h, --help", "--version", "player.dat", "hiscore.dat",
                 "x.crd", "Environment: none", "man tandinit"],
    "tandedit": ["Usage: tandedit list", "remove NAME", "rename OLD NEW", "give-day NAME",
                 "check [--repair]", "league", "player.bad", "tandral.lck", "-h, --help",
                 "--version", "Environment: none", "man tandedit"],
    "tandleague": ["Usage: tandleague send | toss | hub", "-h, --help", "--version",
                   "league.cfg", "chmod g-w,o-rwx league.cfg", "newkey", "league/tables/", "league.log",
                   "rankbul", "Environment: none", "man tandleague"],
}


LICENCE = "Copyright 2026 The Tandral developers; free software under the MIT licence."


def snapshot(directory):
    """Every entry with its kind, size, time and bytes, and the directory's own time."""
    entries = {}
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        info = os.lstat(path)
        with open(path, "rb") as f:
            entries[name] = (info.st_mode, info.st_size, info.st_mtime_ns, f.read())
    return os.stat(directory).st_mtime_ns, entries


class HelpAndVersion(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tandral-help-")
        subprocess.run([os.path.join(BIN, "tandinit")], cwd=self.dir, check=True)
        shutil.copy(os.path.join(SOURCE, "art", "tandral.cfg"), self.dir)
        with open(os.path.join(self.dir, "HINJO.ERR"), "wb") as f:
            f.write(b"an earlier line\r\n")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_program(self, *args, stdin=subprocess.DEVNULL):
        return subprocess.run([os.path.join(BIN, args[0])] + list(args[1:]), cwd=self.dir,
                              stdin=stdin, capture_output=True, timeout=20)

    def test_each_program_answers_and_touches_nothing(self):
        version = project_version()
        master, slave = pty.openpty()
        modes = termios.tcgetattr(slave)
        try:
            for program, named in NAMED.items():
                for option in ("--help", "-h", "--version"):
                    with self.subTest(program=program, option=option):
                        before = snapshot(self.dir)
                        done = self.run_program(program, option, stdin=slave)
                        self.assertEqual(done.returncode, 0)
                        self.assertEqual(done.stderr, b"")
                        out = done.stdout.decode()
                        if option == "--version":
                            self.assertEqual(out, "%s (Tandral) %s\n%s\n" % (
                                program, version, LICENCE))
                        else:
                            for words in named:
                                self.assertIn(words, out)
                            self.assertTrue(all(len(l) <= 80 for l in out.splitlines()))
                        self.assertEqual(snapshot(self.dir), before)
                        self.assertEqual(termios.tcgetattr(slave), modes)
        finally:
            os.close(master)
            os.close(slave)

    def test_other_command_lines_are_read_as_before(self):
        before = snapshot(self.dir)
        # Not first, or not exactly the option: a configuration path as ever, here missing.
        # The two doors run side by side: each pauses on its error.
        doors = [subprocess.Popen([os.path.join(BIN, "tandral")] + args, cwd=self.dir,
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL)
                 for args in (["missing.cfg", "--help"], ["--helpme"])]
        for door in doors:
            out, _ = door.communicate(timeout=20)
            self.assertEqual(door.returncode, 0)
            self.assertNotIn(b"Usage", out)
        with open(os.path.join(self.dir, "HINJO.ERR"), "rb") as f:
            log = f.read().split(b"\r\n")
        self.assertEqual(log[0], b"an earlier line")
        # Each door's error line and the line that names its missing file, in either order.
        self.assertEqual(sorted(l[:27] for l in log[1:5]),
                         [b"Hinjo: ERROR #  53  in Line"] * 2
                         + [b"Hinjo: cannot open --helpme", b"Hinjo: cannot open missing."])

        for args, said in ((["--version2"], b"cannot read the configuration file --version2"),
                           (["tandral.cfg", "-h"],
                            b"cannot read the configuration file tandral.cfg -h")):
            with self.subTest(args=args):
                done = self.run_program("rankbul", *args)
                self.assertEqual(done.returncode, 1)
                self.assertIn(said, done.stderr)

        os.remove(os.path.join(self.dir, "player.dat"))
        done = self.run_program("tandinit", "-v")
        self.assertEqual((done.returncode, done.stdout), (0, b""))
        self.assertEqual(open(os.path.join(self.dir, "player.dat"), "rb").read(),
                         before[1]["player.dat"][3])


if __name__ == "__main__":
    unittest.main()
