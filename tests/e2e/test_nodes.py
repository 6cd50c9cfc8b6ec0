"""Several nodes of a board in one door directory: two visits that overlap keep both callers'
points, two nodes that start a new month together close it once and deal the same cards, and a
maintenance killed at any moment leaves the next start a whole month."""

import datetime
import os
import random
import signal
import time
import unittest

from harness import DOOR_SYS_LINES, Visit
from test_play import deal_file, winnable_deal


class Node(Visit):
    """Another node of the board: its own drop file and configuration, the door directory of
    `home`, which keeps the directory."""

    def __init__(self, home, number, caller_name, hands, makeup):
        self.dir = home.dir
        node_dir = os.path.join(self.dir, "node%d" % number)
        os.mkdir(node_dir)
        self.drop_path = os.path.join(node_dir, "DOOR.SYS")
        lines = list(DOOR_SYS_LINES)
        lines[9] = caller_name
        self.write_drop(lines)
        self.config = os.path.join(node_dir, "tandral.cfg")
        self.write_config(self.drop_path, hands, makeup)
        self.process = None
        self.caller = None
        self.console = None

    def close(self):
        self.stop()


def today_text():
    return datetime.date.today().strftime("%m-%d-%Y")


def last_month_text():
    return (datetime.date.today().replace(day=1) - datetime.timedelta(days=1)).strftime(
        "%m-%d-%Y")


LAST_MONTH = b'"Old Champion","%s",5000,20\r\n"Runner Up","%s",4000,19\r\n'


def write_last_month(directory):
    date = last_month_text().encode()
    with open(os.path.join(directory, "player.dat"), "wb") as f:
        f.write(b"%s\r\n 2 \r\n" % date + LAST_MONTH % (date, date))


def first_line(directory):
    with open(os.path.join(directory, "player.dat"), "rb") as f:
        return f.read().split(b"\r\n")[0].decode()


def month_problems(directory, hands):
    """What keeps the directory from holding a whole month: every deal file of the set, each
    a permutation of 1 to 52, no temporary file of the door's writes."""
    problems = []
    wanted = set(range(1, 52 + 1))
    for n in range(1, 31 * hands + 1):
        try:
            with open(os.path.join(directory, "%d.crd" % n), "rb") as f:
                values = [int(v) for v in f.read().split()]
        except FileNotFoundError:
            problems.append("%d.crd missing" % n)
            continue
        if len(values) != 52 or set(values) != wanted:
            problems.append("%d.crd is not a deck" % n)
    problems += ["left over: " + name for name in os.listdir(directory)
                 if name.startswith(".") and ".tmp" in name]
    return problems


def start_together(visits):
    """Starts the doors and lets a wait on any caller's terminal read them all, so every door
    gets its terminal detection answered in time."""
    for visit in visits:
        visit.start()
    terminals = [t for v in visits for t in (v.caller, v.console) if t]
    for t in terminals:
        t.partners = [o for o in terminals if o is not t]


def board(terminal):
    return [terminal.row(r)[43:74] for r in range(4, 7)]


class TwoVisitsAtOnce(unittest.TestCase):
    """Ada on node 1 and Grace on node 2 play the same day at the same time."""

    def setUp(self):
        self.ada = Visit(hands=1, makeup=0)
        d = self.ada.dir
        with open(os.path.join(d, "player.dat"), "wb") as f:
            f.write(b"%s\r\n 0 \r\n" % today_text().encode())
        for n in range(1, 32):
            with open(os.path.join(d, "%d.crd" % n), "wb") as f:
                f.write(deal_file(winnable_deal()))
        self.grace = Node(self.ada, 2, "Grace Hopper", hands=1, makeup=0)

    def tearDown(self):
        self.grace.close()
        self.ada.close()

    def enter_play(self, visit):
        visit.caller.pass_intro()
        visit.caller.send("p")
        visit.caller.wait_for(" 48", row=15)

    def play_and_leave(self, visit, keys, points, other_name):
        c = visit.caller
        c.send(keys)
        c.wait_for(" %d" % points, row=9)
        c.send("D")
        c.wait_for("- Any Key -", row=23)
        # The score screen shows the other node's caller too.
        self.assertTrue(c.shows(other_name), c.text())
        c.send("x")
        self.assertEqual(visit.wait_exit(), 0)

    def both_records_kept(self, ada_leaves_first):
        start_together([self.ada, self.grace])
        self.enter_play(self.ada)
        self.enter_play(self.grace)
        first, second = (self.ada, self.grace) if ada_leaves_first else (self.grace, self.ada)
        for visit in (first, second):
            if visit is self.ada:
                self.play_and_leave(visit, "\r ", 10, "Grace Hopper")  # one discard
            else:
                self.play_and_leave(visit, "\r 6 ", 20, "Ada Lovelace")  # two
        today = today_text().encode()
        self.assertEqual(self.ada.file("player.dat"),
                         b"%s\r\n 2 \r\n" % today
                         + b'"Grace Hopper","%s",20,1\r\n"Ada Lovelace","%s",10,1\r\n'
                         % (today, today))

    def test_ada_leaves_first(self):
        self.both_records_kept(ada_leaves_first=True)

    def test_grace_leaves_first(self):
        self.both_records_kept(ada_leaves_first=False)


class NewMonthOnTwoNodes(unittest.TestCase):
    """Both nodes start at the same moment in a month that nobody has started yet."""

    HANDS = 20

    def setUp(self):
        self.ada = Visit(hands=self.HANDS, makeup=0)
        write_last_month(self.ada.dir)
        self.grace = Node(self.ada, 2, "Grace Hopper", hands=self.HANDS, makeup=0)

    def tearDown(self):
        self.grace.close()
        self.ada.close()

    def test_the_month_is_closed_once_and_both_play_its_deals(self):
        start_together([self.ada, self.grace])
        for visit in (self.ada, self.grace):
            visit.caller.pass_intro()
        reports = [b"Running Monthly Maintenance..." in v.caller.raw
                   for v in (self.ada, self.grace)]
        self.assertEqual(sorted(reports), [False, True])
        d = self.ada.dir
        self.assertEqual(self.ada.file("hiscore.dat"), b'"Old Champion",5000\r\n')
        self.assertEqual(self.ada.file("player.dat"), b"%s\r\n 0 \r\n" % today_text().encode())
        self.assertEqual(month_problems(d, self.HANDS), [])
        for visit in (self.ada, self.grace):
            visit.caller.send("p")
            visit.caller.wait_for(" 48", row=15)
        self.assertEqual(board(self.ada.caller), board(self.grace.caller))
        self.assertNotEqual(board(self.ada.caller), [" " * 31] * 3)


class KilledMaintenance(unittest.TestCase):
    """kill -9 at random moments of the maintenance, again and again, in a few door
    directories at once."""

    HANDS = 99
    DIRECTORIES = 4
    ROUNDS = 2
    KILLS = 2

    def setUp(self):
        self.visits = [Visit(hands=self.HANDS, makeup=0) for _ in range(self.DIRECTORIES)]
        seed = int(os.environ.get("TANDRAL_KILL_SEED", time.time()))
        print("kill seed", seed)
        self.random = random.Random(seed)
        self.kills_in_maintenance = 0

    def tearDown(self):
        for visit in self.visits:
            visit.close()

    def pump(self, seconds):
        for visit in self.visits:
            if visit.caller and not visit.caller.closed:
                visit.pump(seconds / len(self.visits))

    def start_and_kill(self, maintenance):
        """Kills each door at a random moment after its maintenance began (or once it is past
        its start, when another start had already closed the month)."""
        kill_at = {}
        for visit in self.visits:
            visit.start()
        end = time.monotonic() + 30
        while len(kill_at) < len(self.visits) or any(
                v.process.poll() is None for v in self.visits):
            self.assertLess(time.monotonic(), end, "a start never reached its maintenance")
            self.pump(0.01)
            now = time.monotonic()
            for i, visit in enumerate(self.visits):
                if i not in kill_at:
                    if b"Running Monthly Maintenance" in visit.caller.raw:
                        kill_at[i] = now + self.random.uniform(0, maintenance * 1.2)
                    elif visit.caller.shows("- Any Key -", row=22):
                        kill_at[i] = now
                elif now >= kill_at[i] and visit.process.poll() is None:
                    if not visit.caller.shows("- Any Key -", row=22):
                        self.kills_in_maintenance += 1
                    os.killpg(visit.process.pid, signal.SIGKILL)
                    visit.process.wait()
        for visit in self.visits:
            visit.stop()
            # player.dat is the commit point: once it is in the new month, the month is whole.
            if first_line(visit.dir) == today_text():
                self.assertEqual(visit.file("hiscore.dat"), b'"Old Champion",5000\r\n')
                self.assertEqual([p for p in month_problems(visit.dir, self.HANDS)
                                  if not p.startswith("left over")], [])

    def wait_all(self, done, what):
        """Pumps every door's terminals (each answers its door's terminal detection) until
        done(visit) holds for all."""
        end = time.monotonic() + 30
        while not all(done(v) for v in self.visits):
            self.assertLess(time.monotonic(), end, what)
            self.pump(0.01)

    def start_and_play(self):
        """Every start finds a whole month and the caller plays; returns the longest time
        from a maintenance's message to the intro."""
        for visit in self.visits:
            visit.start()
        began = {}

        def at_intro(visit):
            if visit not in began and b"Running Monthly Maintenance" in visit.caller.raw:
                began[visit] = time.monotonic()
            return visit.caller.shows("- Any Key -", row=22)

        self.wait_all(at_intro, "a start never reached the intro")
        longest = max(time.monotonic() - t for t in began.values())
        for visit in self.visits:
            self.assertEqual(first_line(visit.dir), today_text())
            self.assertEqual(visit.file("hiscore.dat"), b'"Old Champion",5000\r\n')
            self.assertEqual(month_problems(visit.dir, self.HANDS), [])
            visit.caller.send("x")
        self.wait_all(lambda v: v.caller.shows("Instructions"), "no menu")
        for visit in self.visits:
            visit.caller.send("p")
        self.wait_all(lambda v: v.caller.shows(" 48", row=15), "no hand")
        for visit in self.visits:
            visit.stop()
        return longest

    def test_the_next_start_always_finds_a_whole_month(self):
        for visit in self.visits:
            write_last_month(visit.dir)
        maintenance = self.start_and_play()
        for _ in range(self.ROUNDS):
            for visit in self.visits:
                write_last_month(visit.dir)
            for _ in range(self.KILLS):
                self.start_and_kill(maintenance)
            for visit in self.visits:
                if first_line(visit.dir) == today_text():
                    write_last_month(visit.dir)  # the next start closes a month again
            self.start_and_play()
        print("kills in the maintenance:", self.kills_in_maintenance)
        self.assertGreater(self.kills_in_maintenance, 0)


if __name__ == "__main__":
    unittest.main()
