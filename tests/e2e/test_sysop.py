"""The sysop's side of a visit: the caller hangs up in the middle of a hand or while the sysop
is in the shell, the status line on the sysop's console and its keys, a chat, and escape
sequences from the caller that must not reach the sysop keys."""

import datetime
import os
import socket
import subprocess
import time
import unittest

from harness import BIN, Visit

F5 = "\x1b[15~"
F10 = "\x1b[21~"
HOME = "\x1b[H"
UP = "\x1b[A"
DOWN = "\x1b[B"


def minutes_left(console):
    return int(console.row(25)[69:74])


def wait_minutes_left(console, expected, timeout=10):
    """Waits for the status line's minutes left; a minute of the clock may pass meanwhile."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        console.pump(0.05)
        if "HOME=Help" in console.row(25) and minutes_left(console) in (expected, expected - 1):
            return
    raise AssertionError("minutes left never %d:\n%s" % (expected, console.text()))


def start_at_menu(visit, **kwargs):
    visit.start(**kwargs)
    visit.caller.pass_intro()
    return visit.caller


class HangUpDuringAHand(unittest.TestCase):
    def setUp(self):
        self.visit = Visit()

    def tearDown(self):
        self.visit.close()

    def check_ended_without_the_hands_points(self, started):
        v = self.visit
        self.assertEqual(v.wait_exit(10), 0)
        self.assertLess(time.monotonic() - started, 1.5)
        v.console.wait_for("Carrier lost ...", row=10)
        self.assertEqual(v.console.column_of("Carrier lost ...", 10), 20)
        today = datetime.date.today().strftime("%m-%d-%Y")
        record = v.file("player.dat").split(b"\r\n")[2]
        self.assertEqual(record, b'"Ada Lovelace","%s",0,0' % today.encode())
        self.assertIn(int(v.read_drop().split(b"\r\n")[18]), (44, 45))

    def test_terminal_master_closes(self):
        v = self.visit
        caller = start_at_menu(v)
        caller.send("p")
        caller.wait_for(" 48", row=15)
        caller.send("4 ")  # a move, whatever it scores
        caller.pump(0.5)
        started = time.monotonic()
        caller.hang_up()
        self.check_ended_without_the_hands_points(started)

    def test_socket_peer_closes(self):
        v = self.visit
        ours, theirs = socket.socketpair()
        env = dict(os.environ, HINJO_PORT="fd:%d" % theirs.fileno(), LANG="C.UTF-8",
                   LC_ALL="C.UTF-8")
        from harness import Terminal
        v.console = Terminal(answer_dsr=False, encoding="utf-8")
        v.process = subprocess.Popen(
            [os.path.join(BIN, "tandral"), v.config], cwd=v.dir, env=env,
            stdin=v.console.slave, stdout=v.console.slave, stderr=subprocess.DEVNULL,
            pass_fds=[theirs.fileno()], start_new_session=True)
        theirs.close()
        ours.settimeout(0.05)
        received = [b""]

        def until(text):
            end = time.monotonic() + 15
            while text not in received[0]:
                self.assertLess(time.monotonic(), end, "no %r" % text)
                v.console.pump(0.02)
                try:
                    received[0] += ours.recv(4096)
                except socket.timeout:
                    pass

        until(b"[6n")
        ours.sendall(b"\x1b[1;1R")
        until(b"Any Key")
        ours.sendall(b"x")
        until(b"Instructions")
        ours.sendall(b"p")
        until(b"Shuffling")
        until(b" 48")
        time.sleep(0.5)
        started = time.monotonic()
        ours.close()
        self.check_ended_without_the_hands_points(started)


class HangUpDuringTheShell(unittest.TestCase):
    """The shell is the sysop's: a caller who hangs up while it runs does not end it, and the
    visit ends as a lost carrier as soon as the shell does."""

    def setUp(self):
        self.visit = Visit()

    def tearDown(self):
        self.visit.close()

    def test_the_shell_runs_to_its_end_then_the_visit_ends(self):
        v = self.visit
        ended = os.path.join(v.dir, "shell-ended")
        shell = os.path.join(v.dir, "shell.sh")
        with open(shell, "w") as f:
            f.write("#!/bin/sh\nsleep 1.5\necho ended > %s\n" % ended)
        os.chmod(shell, 0o755)
        start_at_menu(v, env={"SHELL": shell})
        v.console.send(F5)
        v.caller.wait_for("Sysop has exited to DOS")
        v.caller.hang_up()
        v.console.pump(0.5)
        self.assertIsNone(v.process.poll(), "the door ended while the shell ran")
        self.assertFalse(os.path.exists(ended), "the shell was cut short")
        self.assertEqual(v.wait_exit(10), 0)
        self.assertTrue(os.path.exists(ended))
        self.assertLess(time.time() - os.stat(ended).st_mtime, 1.0)
        v.console.wait_for("Carrier lost ...", row=10)


class StatusLineAndKeys(unittest.TestCase):
    def setUp(self):
        self.visit = Visit()

    def tearDown(self):
        self.visit.close()

    def test_status_line_help_line_and_time_keys(self):
        v = self.visit
        start_at_menu(v)
        con = v.console
        con.wait_for("HOME=Help", row=25)
        top, bottom = con.row(24), con.row(25)
        self.assertTrue(top.startswith("3 (38400E) Ada Lovelace"), top)
        name = "Tandral V1.2"
        self.assertEqual(top.find(name) + 1, (79 - len(name)) // 2)
        self.assertTrue(bottom.startswith("G (12-20-95)"), bottom)
        self.assertEqual(bottom[14:25], "Sec(0)=110 ")
        self.assertIn("Times On=42  Up:Dn=3:9", bottom)
        self.assertEqual(bottom.find("HOME=Help"), 59)
        left = minutes_left(con)
        self.assertIn(left, (44, 45))

        con.send(UP)
        wait_minutes_left(con, left + 5)
        con.send(DOWN + DOWN)
        wait_minutes_left(con, left - 5)

        con.send(HOME)
        con.wait_for("F10=Chat", row=25)
        help_row = con.row(25)
        self.assertEqual(help_row[11], "N")  # printer, as DOOR.SYS line 7 said
        self.assertEqual(help_row[23], "Y")  # page bell
        self.assertEqual(help_row[46], "Y")  # alarm
        self.assertIn("= Add Time", con.row(24))
        con.send(HOME)
        con.wait_for("HOME=Help", row=25)
        v.caller.send("q")
        self.assertEqual(v.wait_exit(), 0)
        self.assertIn(int(v.read_drop().split(b"\r\n")[18]), (39, 40))

    def test_chat_from_both_sides_and_the_repaint(self):
        v = self.visit
        caller = start_at_menu(v)
        caller.pump(0.5)
        menu = list(caller.screen.display[:23])
        con = v.console
        con.send(F10)
        caller.wait_for("Sysop CHAT active at")
        con.send("Hello from the sysop\r")
        caller.wait_for("Hello from the sysop")
        caller.send("Hi sysop\r")
        con.wait_for("Hi sysop")
        con.send("\x1b")
        caller.wait_for("Sysop CHAT ended at")
        caller.wait_for("ENTER")
        caller.send("\r")
        caller.pump(1)
        for number, (old, new) in enumerate(zip(menu, caller.screen.display[:23]), start=1):
            self.assertEqual(old.rstrip(), new.rstrip(), "row %d" % number)
        caller.send("q")
        self.assertEqual(v.wait_exit(), 0)

    def test_caller_cannot_reach_the_sysop_keys(self):
        v = self.visit
        caller = start_at_menu(v)
        con = v.console
        con.wait_for("HOME=Help", row=25)
        left = minutes_left(con)
        caller.send(F10 + UP + UP + HOME + "\x1b[19~")
        caller.pump(2)
        self.assertFalse(caller.shows("Sysop CHAT"))
        self.assertIn(minutes_left(con), (left, left - 1))
        self.assertIn("HOME=Help", con.row(25))
        self.assertIsNone(v.process.poll())
        caller.send("q")
        self.assertEqual(v.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
