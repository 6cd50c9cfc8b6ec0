"""The league over the real mailer, set up and run as the sysop guide's "Joining a league" says:
a hub and two members on this machine, each a door folder of its own with its own binkd on a
free loopback port, their keys, league.cfg and binkd's lines from the guide's blocks, their
events run as the guide writes them. Callers play a day on both members over pseudo-terminals;
then all three boards hold the same league top ten, in their bulletins and on the menu's
league screen. Then a forged packet and a replayed old one are refused at the hub, and a hub
that is down for a round only delays."""

import grp
import hashlib
import hmac
import os
import pwd
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from guide import DOOR_FOLDER, assign, marked_block, steps
from harness import BIN, DOOR_SYS_LINES, Visit

# Debian's binkd, which scripts/setup installs for the tests.
BINKD_DIR = os.path.dirname(shutil.which("binkd") or "/usr/sbin/binkd")
HUB = "21:1/100"
HUB_FLOW = "00010064.flo"  # net 1, node 100
# The guide's binkd configuration and mail folders.
BINKD_CFG = "/etc/binkd/binkd.cfg"
MAIL = "/var/spool/ftn"
# What the guide's member blocks say of their board, and the hub's of the member it calls.
GUIDE_MEMBER = ("21:1/101", "The Card Table", "SeCrEt")
GUIDE_HUB_HOST = "hub.example.org:24554"
GUIDE_MEMBER_HOST = "bbs.cardtable.example:24554"
PROGRAMS = ["tandral", "rankbul", "tandinit", "tandleague"]
# The doors' pauses (a hand's messages, the goodbye) pass ten times as fast.
FAST = {"HINJO_TEST_CLOCK_RATE": "10"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def tag(body, key_hex):
    """crypto_auth: HMAC-SHA-512 cut to 256 bits."""
    return hmac.new(bytes.fromhex(key_hex), body, hashlib.sha512).digest()[:32].hex()


def shell(block, **options):
    """A block of the guide run with bash, stopping at its first failing command."""
    environment = dict(os.environ, PATH=os.environ.get("PATH", "/usr/bin:/bin") + ":" + BINKD_DIR)
    done = subprocess.run(["bash", "-euc", block], capture_output=True, text=True, timeout=60,
                          env=environment, **options)
    if done.returncode != 0:
        raise AssertionError("%s\nexited with %d:\n%s%s" % (block, done.returncode, done.stdout,
                                                          done.stderr))
    return done.stdout


class Board:
    """A door folder as "Before any board" leaves it (tandinit's files, tandral.cfg, the programs
    linked in) with one hand a day, and the board's mailer: binkd's folders and configuration."""

    def __init__(self, top, name, address, board_name, password):
        self.name, self.address, self.board_name, self.password = (name, address, board_name,
                                                                   password)
        self.visit = Visit(hands=1, makeup=0)
        self.door = self.visit.dir
        for program in PROGRAMS:
            os.symlink(os.path.abspath(os.path.join(BIN, program)),
                       os.path.join(self.door, program))
        self.mail = os.path.join(top, name)
        for folder in ("outb", "inb", "inb-unsecure", "temp"):
            os.makedirs(os.path.join(self.mail, folder))
        self.binkd_cfg = os.path.join(self.mail, "binkd.cfg")
        self.port = free_port()
        self.server = None

    outbound = property(lambda self: os.path.join(self.mail, "outb"))
    inbound = property(lambda self: os.path.join(self.mail, "inb"))
    out = property(lambda self: os.path.join(self.door, "league", "out"))

    def mapped(self, text, hosts):
        """A block of the guide with this board's folders, and the loopback ports for hosts."""
        text = text.replace(DOOR_FOLDER, self.door).replace(BINKD_CFG, self.binkd_cfg)
        text = text.replace(MAIL, self.mail)
        for host, board in hosts.items():
            text = text.replace(host, "127.0.0.1:%d" % board.port)
        return text

    def as_member(self, text):
        """A member block of the guide, written for 21:1/101, for this member."""
        for guide, own in zip(GUIDE_MEMBER, (self.address, self.board_name, self.password)):
            text = text.replace(guide, own)
        return text

    def write_binkd_cfg(self, guide_lines):
        """The guide's lines, then what a board has besides: its name, where it listens and
        logs, and short time-outs for the test."""
        lines = [
            'sysname "%s"' % self.board_name,
            'sysop "Sysop"',
            'location "Loopback"',
            "nodeinfo TCP,BINKP",
            "listen 127.0.0.1:%d" % self.port,
            "temp-inbound %s" % os.path.join(self.mail, "temp"),
            "log %s" % os.path.join(self.mail, "binkd.log"),
            "loglevel 4",
            "conlog 0",
            "connect-timeout 5",
            "timeout 10",
        ]
        with open(self.binkd_cfg, "w") as f:
            f.write(guide_lines + "\n".join(lines) + "\n")

    def start_binkd(self):
        self.server = subprocess.Popen([os.path.join(BINKD_DIR, "binkd"), "-s", self.binkd_cfg],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            if self.server.poll() is not None:
                raise AssertionError("%s: binkd ended: %s" % (self.name, self.binkd_log()))
            time.sleep(0.02)
        raise AssertionError("%s: binkd does not listen" % self.name)

    def stop_binkd(self):
        if self.server and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        self.server = None

    def binkd_log(self):
        path = os.path.join(self.mail, "binkd.log")
        return read(path).decode(errors="replace")[-2000:] if os.path.exists(path) else ""

    def file(self, name):
        return read(os.path.join(self.door, name))

    def league_log(self):
        return self.file("league.log").decode(errors="replace")

    def standing(self):
        """The entries of league.dat: (name, board, address, score, days)."""
        lines = self.file("league.dat").split(b"\r\n")
        count = int(lines[6])
        fields = [l.decode("cp437") for l in lines[7:7 + 5 * count]]
        return [(fields[i], fields[i + 1], fields[i + 2], int(fields[i + 3]), int(fields[i + 4]))
                for i in range(0, len(fields), 5)]

    def players(self):
        """player.dat's records: (name, score, days)."""
        lines = self.file("player.dat").decode("cp437").split("\r\n")
        records = []
        for line in lines[2:2 + int(lines[1])]:
            name_and_date, score, days = line.rsplit(",", 2)
            records.append((name_and_date.rsplit(",", 1)[0].strip('"'), int(score), int(days)))
        return records

    def write_players(self, players):
        """player.dat as a later day's saves leave it."""
        today = time.strftime("%m-%d-%Y")
        lines = [today, " %d " % len(players)]
        lines += ['"%s","%s",%d,%d' % (name, today, score, days)
                  for name, score, days in players]
        with open(os.path.join(self.door, "player.dat"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp437"))

    def attach(self, path):
        with open(os.path.join(self.outbound, HUB_FLOW), "a") as f:
            f.write("^%s\n" % path)

    def waiting(self):
        return sorted(os.listdir(self.out))

    def play_a_day(self, caller):
        """A caller's visit that plays the day's hand: the first deal's discards, a second deal,
        its discards, and the hand ended with D; the score screen; back to the board."""
        lines = list(DOOR_SYS_LINES)
        lines[9] = caller
        self.visit.write_drop(lines)
        c = self.visit.start(env=FAST).caller
        try:
            c.pass_intro()
            c.send("p")
            c.wait_for(" 48", row=15)
            for keys in (" 6 6 6 6", "\r", " 6 6 6 6"):
                c.send(keys)
                c.pump(0.3)
            c.send("d")
            c.wait_for(caller, row=10)
            c.send("x")
            c.wait_for("Returning To", row=5)
            if self.visit.wait_exit() != 0:
                raise AssertionError("%s: the door ended with an error" % self.name)
        finally:
            self.visit.stop()

    def league_screen(self):
        """The menu's league screen: its row 6 and the rows of the table."""
        c = self.visit.start(env=FAST).caller
        try:
            c.pass_intro()
            self.assert_menu_names_the_key(c)
            c.send("l")
            c.wait_for("Tandral Cup", row=6)
            c.wait_for("- Any Key -", row=23)
            shown = [c.row(6).strip()] + [c.row(r) for r in range(10, 20)]
            c.send("x")
            c.wait_for("league's top ten")
            c.send("q")
            c.wait_for("Returning To", row=5)
            self.visit.wait_exit()
            return shown
        finally:
            self.visit.stop()

    @staticmethod
    def assert_menu_names_the_key(c):
        c.wait_for("The league's top ten")
        row = [r for r in range(1, 24) if "The league's top ten" in c.row(r)][0]
        if " L " not in c.row(row):
            raise AssertionError("the menu does not name L:\n%s" % c.text())

    def close(self):
        self.stop_binkd()
        self.visit.close()


class LeagueOverBinkd(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tandral-league-")
        self.addCleanup(shutil.rmtree, self.top, ignore_errors=True)
        self.hub = Board(self.top, "hub", HUB, "The Hub", None)
        self.m1 = Board(self.top, "m1", *GUIDE_MEMBER)
        self.m2 = Board(self.top, "m2", "21:1/102", "Night Owl BBS", "An0tHeR")
        self.boards = [self.hub, self.m1, self.m2]
        for board in self.boards:
            self.addCleanup(board.close)

        # The hub's sysop makes the keys; each board writes its league.cfg and binkd's lines.
        self.league_key, self.m1.key, self.m2.key = [shell(steps("league-key")).strip()
                                                     for _ in range(3)]
        for key in (self.league_key, self.m1.key, self.m2.key):
            self.assertRegex(key, r"^[0-9a-f]{64}$")
        hub_block = steps("league-hub")
        for variable, value in (("LEAGUE_KEY", self.league_key), ("KEY_101", self.m1.key),
                                ("KEY_102", self.m2.key)):
            hub_block = assign(hub_block, variable, value)
        shell(self.hub.mapped(hub_block, {}))
        self.hub.write_binkd_cfg(self.hub.mapped(marked_block("binkd", "hub"),
                                                 {GUIDE_MEMBER_HOST: self.m1}))
        for member in (self.m1, self.m2):
            block = assign(assign(steps("league-member"), "LEAGUE_KEY", self.league_key),
                           "MEMBER_KEY", member.key)
            shell(member.mapped(member.as_member(block), {}))
            member.write_binkd_cfg(member.mapped(member.as_member(marked_block("binkd", "member")),
                                                 {GUIDE_HUB_HOST: self.hub}))
        # The folders shared with binkd's user, here the test's own user and group.
        shared = assign(assign(steps("league-shared"), "BBS_USER", pwd.getpwuid(os.getuid())[0]),
                        "MAILER_GROUP", grp.getgrgid(os.getgid())[0])
        for board in self.boards:
            self.assertEqual(os.stat(os.path.join(board.door, "league.cfg")).st_mode & 0o777,
                             0o600)
            shell(board.mapped(shared, {}))
            board.start_binkd()

    def member_event(self, member):
        return shell(member.mapped(steps("league-member-event"), {}))

    def hub_event(self):
        return shell(self.hub.mapped(steps("league-hub-event"), {}))

    def round(self):
        """The members' events, the hub's, and the members' again to take the table in."""
        for member in (self.m1, self.m2):
            self.member_event(member)
        said = self.hub_event()
        for member in (self.m1, self.m2):
            self.member_event(member)
        return said

    def expected(self):
        """Both members' players in the table's order."""
        entries = [(name, member.board_name, member.address, score, days)
                   for member in (self.m1, self.m2) for name, score, days in member.players()]
        return sorted(entries, key=lambda e: (-e[3], e[4], e[2], e[0]))

    def assert_same_table(self, expected):
        for board in self.boards:
            self.assertEqual(board.standing(), expected,
                             "%s\n%s\n%s" % (board.name, board.league_log(), board.binkd_log()))

    def test_visits_events_and_what_goes_wrong(self):
        started = time.monotonic()
        # A day played on each member: every save sends the month's packet to the hub.
        self.m1.play_a_day("Ada Lovelace")
        self.m2.play_a_day("Grace Hopper")
        self.assertEqual(self.m1.file("1.crd"), self.m2.file("1.crd"), "the league's deals")
        for member in (self.m1, self.m2):
            (packet,) = member.waiting()
            self.assertEqual(read(os.path.join(member.outbound, HUB_FLOW), "r"),
                             "^%s\n" % os.path.join(member.out, packet))
        (first_packet,) = self.m1.waiting()
        replay = os.path.join(self.top, "replay.tsp")
        shutil.copy(os.path.join(self.m1.out, first_packet), replay)

        said = self.round()
        self.assertIn("took 2 packet(s), refused 0", said)
        # The hub's folders for its members' tables are shared as league/out is.
        for folder in (self.hub.out, os.path.join(self.hub.out, "21-1-101-0")):
            self.assertEqual(os.stat(folder).st_mode & 0o2070, 0o2070, folder)
        self.assertNotIn(first_packet, self.m1.waiting(), "binkd sent the packet and deleted it")
        first = self.expected()
        self.assertEqual(len(first), 2)
        self.assert_same_table(first)

        # The same top ten in the bulletins and on the league screen of every board.
        plain = self.hub.file("leagbull.txt")
        for name, board_name, _, score, days in first:
            self.assertIn(("%s" % name).encode(), plain)
            self.assertIn(board_name.encode(), plain)
        for board in self.boards:
            self.assertEqual(board.file("leagbull.txt"), plain, board.name)
            self.assertEqual(board.file("leagbull.ans"), self.hub.file("leagbull.ans"), board.name)
        self.assertIn(b"Ada Lovelace", self.m1.file("tandbull.txt"))
        self.assertNotIn(b"Grace Hopper", self.m1.file("tandbull.txt"))
        screens = [board.league_screen() for board in self.boards]
        self.assertEqual(screens[1], screens[0])
        self.assertEqual(screens[2], screens[0])
        self.assertEqual(self.hub.file("1.crd"), self.m1.file("1.crd"))
        for row, (name, board_name, _, score, days) in zip(screens[0][1:], first):
            self.assertEqual(row[6:6 + len(name)], name)
            self.assertEqual(row[28:28 + len(board_name)], board_name)
            self.assertEqual(row[54:60].strip(), str(days))
            self.assertEqual(row[60:70].strip(), str(score))
        for row in screens[0][1 + len(first):]:
            self.assertEqual(row[6:70], " " * 64)

        # m1 forges m2's scores with its own key, and sends its own old packet again.
        head = read(replay).split(b"\r\n")[:5]  # kind, league, sender, month, sequence
        head[2] = self.m2.address.encode()
        forged_body = b"".join(l + b"\r\n" for l in head + [b"1", b"Mallory", b"9999", b"1"])
        forged = os.path.join(self.top, "forged.tsp")
        with open(forged, "wb") as f:
            f.write(forged_body + tag(forged_body, self.m1.key).encode() + b"\r\n")
        self.m1.attach(forged)
        self.m1.attach(replay)
        self.round()
        log = self.hub.league_log()
        self.assertIn("refused forged.tsp: its tag does not verify", log)
        self.assertIn("refused replay.tsp: older than the packet held of 21:1/101", log)
        self.assertEqual(len(os.listdir(os.path.join(self.hub.door, "league", "bad"))), 2)
        self.assert_same_table(first)

        # The hub is down for a round: m1's newer scores wait in the outbound, then go.
        self.hub.stop_binkd()
        (ada,) = [p for p in self.m1.players() if p[0] == "Ada Lovelace"]
        self.m1.write_players([("Ada Lovelace", ada[1] + 2000, ada[2] + 1)])
        self.member_event(self.m1)
        (waiting,) = self.m1.waiting()
        self.assertEqual(read(os.path.join(self.m1.outbound, HUB_FLOW), "r"),
                         "^%s\n" % os.path.join(self.m1.out, waiting))
        self.assertIn("connection to 21:1/100@fidonet failed", self.m1.binkd_log())
        self.assert_same_table(first)
        self.hub.start_binkd()
        self.round()
        later = self.expected()
        self.assertIn(("Ada Lovelace", "The Card Table", "21:1/101", ada[1] + 2000, ada[2] + 1),
                      later)
        self.assert_same_table(later)
        # Only the packets the members' last events sent wait for the hub's next event.
        self.assertEqual(len([n for n in os.listdir(self.hub.inbound) if n.endswith(".tsp")]), 2)
        for board in self.boards:
            if board is not self.hub:
                self.assertEqual(os.listdir(board.inbound), [], board.name)
            self.assertFalse(os.path.exists(os.path.join(board.door, "HINJO.ERR")), board.name)
        self.assert_sysops_view(later)
        print("league over binkd: %.2f s" % (time.monotonic() - started))

    def assert_sysops_view(self, table):
        """tandedit's view of the league and rankbul's web page of its table."""
        def run(board, *args):
            return subprocess.run([os.path.join(BIN, args[0])] + list(args[1:]), cwd=board.door,
                                  capture_output=True, text=True)
        view = run(self.hub, "tandedit", "league")
        self.assertEqual(view.returncode, 0, view.stderr)
        self.assertIn("refused forged.tsp: its tag does not verify", view.stdout)
        for member in (self.m1, self.m2):
            self.assertIn(member.address, view.stdout)
        self.assertNotIn("last heard from never", view.stdout)
        checked = run(self.m1, "tandedit", "check")
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertIn("league.dat: sound", checked.stdout)
        page = os.path.join(self.top, "m1.html")
        self.assertEqual(run(self.m1, "rankbul", "tandral.cfg", "--html", page).returncode, 0)
        html = read(page, "r")
        for name, board_name, _, score, days in table:
            self.assertIn("<td class=\"name\">%s</td><td class=\"board\">%s</td>"
                          "<td class=\"days\">%d</td><td class=\"score\">%d</td>"
                          % (name, board_name, days, score), html)


if __name__ == "__main__":
    unittest.main()
