"""A visit for each of the ten drop-file formats: the caller's record shows on the sysop's
status line, and after "Q" the drop file written back differs from the one read only where the
write-back changes it."""

import datetime
import os
import re
import shutil
import time
import unittest

from harness import Visit

FIXTURES = os.path.join(os.path.dirname(__file__), "..", "data", "drop")


def lines_of(data):
    return data.split(b"\r\n")


class Format:
    def __init__(self, name, minutes, changing=(), level=100, minutes_line=None,
                 siblings=(), binary=None):
        self.name = name
        self.minutes = minutes          # minutes the caller has when the door starts
        self.changing = set(changing)   # text lines (1-based) the write-back may change
        self.level = level
        self.minutes_line = minutes_line
        self.siblings = siblings
        self.binary = binary            # {file: set of byte offsets that may change}


FORMATS = [
    Format("DOOR.SYS", 60, changing={17, 19}, minutes_line=19),
    Format("CALLINFO.BBS", 60, changing={5, 9}, minutes_line=5),
    Format("CHAIN.TXT", 60),
    Format("DORINFO1.DEF", 60, changing={12}, minutes_line=12),
    Format("SFDOORS.DAT", 60, changing={7}, minutes_line=7),
    Format("USERINFO.DAT", 60, changing={8}, minutes_line=8, siblings=("DOOR.SYS",)),
    Format("GTUSER.BBS", 45, level=27),
    Format("TRIBBS.SYS", 60, changing={7}, minutes_line=7),
    Format("PCBOARD.SYS", 60, level=None, siblings=("PCBOARD.DAT", "USERS"),
           binary={"PCBOARD.SYS": {54, 55, 109, 110}, "USERS": set()}),
    Format("USERS.SYS", 60, level=None, siblings=("PCBOARD.SYS", "PCBOARD.DAT", "USERS"),
           binary={"USERS.SYS": {39, 134, 135, 136, 137, 138, 139, 220, 221, 222, 223},
                   "PCBOARD.SYS": {54, 55, 109, 110}, "USERS": set()}),
]


class DropFileVisits(unittest.TestCase):
    def visit_with(self, fmt):
        visit = Visit(drop_name=fmt.name, drop_lines=False)
        for name in (fmt.name,) + fmt.siblings:
            shutil.copy(os.path.join(FIXTURES, name), visit.dir)
        if fmt.name == "GTUSER.BBS":
            # Its minutes count from the logon written in the file: log on now.
            now = datetime.datetime.now().strftime("%H:%M")
            with open(visit.drop_path, "wb") as f:
                f.write(b"Z John Smith 1 38400,14400 ANSI 12-20-95 60 45 %s\r\n" % now.encode())
            visit.write_config(visit.drop_path, extra=["1", "1"])
        return visit

    def play_and_quit(self, visit, fmt):
        visit.start()
        caller, con = visit.caller, visit.console
        caller.wait_for("- Any Key -", row=22)
        con.wait_for("HOME=Help", row=25)
        # The bar is drawn field by field: the clock at column 75 comes last.
        end = time.monotonic() + 10
        while not re.fullmatch(r"\d\d:\d\d", con.row(25)[74:79]) and time.monotonic() < end:
            con.pump(0.05)
        top, bottom = con.row(24), con.row(25)
        self.assertTrue(top.startswith("1 ("), top)
        self.assertIn("JOHN SMITH", top.upper())
        if fmt.level is not None:
            self.assertIn("Sec(0)=%d " % fmt.level, bottom)
        self.assertIn(int(bottom[69:74]), (fmt.minutes, fmt.minutes - 1))
        caller.send("x")
        caller.wait_for("Instructions")
        caller.send("q")
        self.assertEqual(visit.wait_exit(), 0)

    def check_text(self, visit, fmt, before):
        after = visit.read_drop()
        old, new = lines_of(before), lines_of(after)
        self.assertEqual(len(new), len(old))
        for number, (a, b) in enumerate(zip(old, new), start=1):
            if number not in fmt.changing:
                self.assertEqual(a, b, "%s line %d" % (fmt.name, number))
        if fmt.minutes_line:
            self.assertIn(int(new[fmt.minutes_line - 1]), (fmt.minutes, fmt.minutes - 1))

    def check_binary(self, visit, fmt, before):
        for name, changing in fmt.binary.items():
            old, new = before[name], visit.file(name)
            self.assertEqual(len(new), len(old), name)
            differing = {i for i, (a, b) in enumerate(zip(old, new)) if a != b}
            self.assertLessEqual(differing, changing, name)

    def test_every_format(self):
        for fmt in FORMATS:
            with self.subTest(fmt.name):
                visit = self.visit_with(fmt)
                try:
                    names = (fmt.binary or {fmt.name: None}).keys()
                    before = {name: visit.file(name) for name in names}
                    self.play_and_quit(visit, fmt)
                    if fmt.binary:
                        self.check_binary(visit, fmt, before)
                    else:
                        self.check_text(visit, fmt, before[fmt.name])
                finally:
                    visit.close()


CALLER_TOLD = "The game cannot open its files just now; the sysop has been told."


class FilesTheDoorCannotUse(unittest.TestCase):
    """A board with no sysop's console (standard I/O): a file the door cannot use ends the visit
    with one line to the caller, and HINJO.ERR names the file and why."""

    def run_on_stdio(self, prepare, check=lambda visit: None):
        """The log's lines after a visit on standard I/O with the door's folder prepared; check
        looks at the visit before it is cleared away."""
        visit = Visit()
        try:
            prepare(visit)
            visit.start(port="stdio")
            visit.caller.wait_for(CALLER_TOLD, timeout=15)
            self.assertEqual(visit.wait_exit(), 0)
            check(visit)
            return visit.file("HINJO.ERR").decode("cp437").split("\r\n")
        finally:
            visit.close()

    def test_a_log_that_cannot_be_written_goes_to_standard_error(self):
        """A folder of the log's name stands for a folder the door cannot write (root writes any
        file): the same lines reach the door's standard error, which boards keep."""
        visit = Visit()
        try:
            os.remove(visit.drop_path)
            os.mkdir(os.path.join(visit.dir, "HINJO.ERR"))
            visit.start(port="stdio")
            visit.caller.wait_for(CALLER_TOLD, timeout=15)
            self.assertEqual(visit.wait_exit(), 0)
            error = visit.process.stderr.read().decode("cp437")
            self.assertRegex(error, r"^Hinjo: ERROR #  53  in Line 30  ON [-0-9]+ AT [:0-9]+\n"
                                    r"Hinjo: cannot open .*/DOOR.SYS: No such file or directory "
                                    r"ON [-0-9]+ AT [:0-9]+\n$")
            self.assertNotIn("Hinjo:", visit.caller.text())
        finally:
            visit.close()

    def test_a_missing_drop_file(self):
        log = self.run_on_stdio(lambda v: os.remove(v.drop_path))
        self.assertIn("ERROR #  53  in Line 30 ", log[0])
        self.assertRegex(log[1], r"^Hinjo: cannot open .*/DOOR.SYS: No such file or directory ON ")

    def test_a_lock_file_that_cannot_be_opened(self):
        def folder_for_the_lock(v):
            lock = os.path.join(v.dir, "tandral.lck")
            os.remove(lock)
            os.mkdir(lock)
        log = self.run_on_stdio(folder_for_the_lock)
        self.assertIn("ERROR #  70  in Line 0 ", log[0])
        self.assertRegex(log[1], r"^Hinjo: cannot open the lock file tandral.lck: Is a directory; "
                                 r"as root run: chown -R \S+: \S+ ON ")

    def test_a_drop_file_of_nothing_but_line_ends_is_left_as_it_was(self):
        def only_line_ends(v):
            with open(v.drop_path, "wb") as f:
                f.write(b"\r\n" * 52)

        def left_alone(v):
            self.assertFalse(v.caller.shows("expired"))
            self.assertEqual(v.read_drop(), b"\r\n" * 52)
        log = self.run_on_stdio(only_line_ends, left_alone)
        self.assertIn("ERROR #  62  in Line 30 ", log[0])
        self.assertRegex(log[1], r"DOOR.SYS: it holds nothing but line ends ON ")


class StartingTheDoor(unittest.TestCase):
    def test_local_with_a_link_named_is_a_visit_at_the_console(self):
        """The sysop tries the door from the board's own launcher, which names standard I/O as
        the caller's link: LOCAL makes it the sysop's visit at that terminal."""
        visit = Visit(drop_lines=False)
        try:
            visit.start(args=[visit.config, "LOCAL"], port="stdio", encoding="utf-8")
            console = visit.caller
            console.wait_for("- Any Key -", row=22)
            console.wait_for("HOME=Help", row=25)
            console.send("x")
            console.wait_for("Instructions")
            console.send("q")
            console.wait_for("Returning To Local", row=5)
            self.assertEqual(visit.wait_exit(), 0)
        finally:
            visit.close()

    def test_a_configuration_path_with_a_blank(self):
        visit = Visit()
        try:
            spaced = os.path.join(visit.dir, "my door.cfg")
            os.rename(visit.config, spaced)
            before = visit.read_drop()
            visit.start(args=["my door.cfg"])
            visit.caller.pass_intro()
            visit.caller.send("q")
            self.assertEqual(visit.wait_exit(), 0)
            self.assertEqual(visit.read_drop().split(b"\r\n")[9], before.split(b"\r\n")[9])
            self.assertFalse(os.path.exists(os.path.join(visit.dir, "HINJO.ERR")))
        finally:
            visit.close()


if __name__ == "__main__":
    unittest.main()
