"""Boards end a door with signals: SIGTERM alone, SIGHUP then SIGTERM, or SIGHUP alone, some with
SIGKILL 250 ms after the first. Each is a lost carrier: the local notice, the drop file written
back, the player file whole and exit code 0, before the SIGKILL would land, wherever the door is
(at the menu, in a hand, in a delay, in a long picture the caller does not read), also when the
board had the door inherit its signals ignored and blocked."""

import datetime
import os
import signal
import time
import unittest

from harness import DOOR_SYS_LINES, Visit

HUP, TERM = signal.SIGHUP, signal.SIGTERM
# What one board starts its doors with.
BOARD_INHERITED = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE, signal.SIGALRM,
                   signal.SIGTERM)
PATIENCE = 0.25  # then the board sends SIGKILL

# The drop file says 045 minutes left; the door writes the number back without the zero.
DROP_LINES = list(DOOR_SYS_LINES)
DROP_LINES[18] = "045"

# A picture that draws over itself goes out in one piece: far more than a terminal buffers.
LONG_PICTURE = (b"\x1b[A" + b"\xdb" * 76 + b"\r\n") * 14000

# name, signals (the second 50 ms after the first), where, link, inherited ignored
CASES = [
    ("SIGTERM at the menu", (TERM,), "menu", "caller", False),
    ("SIGHUP at the menu", (HUP,), "menu", "stdio", False),
    ("SIGHUP then SIGTERM in a hand", (HUP, TERM), "hand", "caller", False),
    ("SIGTERM in a hand", (TERM,), "hand", "stdio", False),
    ("SIGTERM at the menu, inherited ignored", (TERM,), "menu", "stdio", True),
    ("SIGHUP at the menu, inherited ignored", (HUP,), "menu", "caller", True),
    ("SIGHUP then SIGTERM in a hand, inherited ignored", (HUP, TERM), "hand", "stdio", True),
    ("SIGTERM in a hand, inherited ignored", (TERM,), "hand", "caller", True),
    ("SIGTERM in the pause before the board takes over", (TERM,), "leaving", "caller", True),
    ("SIGTERM in a long picture the caller does not read", (TERM,), "picture", "stdio", True),
]


class EndedByTheBoard(unittest.TestCase):
    def setUp(self):
        # The visits start together, so their terminal detections overlap.
        self.visits = []
        for _, _, where, link, inherited in CASES:
            v = Visit(drop_lines=DROP_LINES)
            if where == "picture":
                with open(os.path.join(v.dir, "instr.ans"), "wb") as f:
                    f.write(LONG_PICTURE)
            v.start(port=link, inherited=BOARD_INHERITED if inherited else ())
            self.visits.append(v)
        # Each caller answers its terminal detection only while its screen is read.
        end = time.monotonic() + 20
        while time.monotonic() < end:
            waiting = [v for v in self.visits if not v.caller.shows("- Any Key -", row=22)]
            if not waiting:
                break
            for v in waiting:
                v.pump(0.01)

    def tearDown(self):
        for v in self.visits:
            v.close()

    def go_to(self, v, where):
        """Brings the visit to its place; returns whether the caller still reads."""
        caller = v.caller
        caller.pass_intro()
        if where == "hand":
            caller.send("p")
            caller.wait_for(" 48", row=15)
        elif where == "leaving":
            caller.send("q")
            caller.wait_for("Returning To The Card Table", row=5)
        elif where == "picture":
            caller.pump(0.3)
            caller.send("i")
            time.sleep(0.5)  # the door fills the terminal and waits for room
            return False
        caller.pump(0.3)
        return True

    def end_like_a_board(self, v, signals, reading):
        """Sends the signals; SIGKILL at PATIENCE after the first, if the door is still there."""
        started = time.monotonic()
        v.process.send_signal(signals[0])
        pending = list(signals[1:])
        while v.process.poll() is None and time.monotonic() - started < PATIENCE:
            if pending and time.monotonic() - started >= 0.05:
                v.process.send_signal(pending.pop(0))
            if reading:
                v.pump(0.005)
            else:
                time.sleep(0.005)
        v.process.send_signal(signal.SIGKILL)
        return v.process.wait()

    def test_every_way_a_board_ends_the_door(self):
        today = datetime.date.today().strftime("%m-%d-%Y").encode()
        for (name, signals, where, link, _), v in zip(CASES, self.visits):
            with self.subTest(name):
                reading = self.go_to(v, where)
                self.assertEqual(self.end_like_a_board(v, signals, reading), 0)
                drop = v.read_drop().split(b"\r\n")
                self.assertIn(drop[18], (b"44", b"45"))
                self.assertEqual(drop[:18], [l.encode() for l in DROP_LINES[:18]])
                if link == "caller" and where != "leaving":
                    v.console.wait_for("Carrier lost ... Loading The Card Table", row=10)
                players = v.file("player.dat")
                if where == "hand":
                    # The day is counted and kept; the unfinished hand scores nothing.
                    self.assertEqual(players.split(b"\r\n")[2:],
                                     [b'"Ada Lovelace","%s",0,0' % today, b""])
                else:
                    self.assertNotIn(b"Ada Lovelace", players)


if __name__ == "__main__":
    unittest.main()
