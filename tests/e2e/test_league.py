"""The league over the real mailer, set up and run as the sysop guide's "Joining a league" says:
a hub and two members on this machine, each a door folder of its own with its own binkd on a
free loopback port, their keys, league.cfg and binkd's lines from the guide's blocks, their
events run as the guide writes them. Callers play a day on both members over pseudo-terminals;
then all three boards hold the same league top ten, in their bulletins and on the menu's
league screen. Then a forger who holds a copy of the hub's files, a hub that changes one score
and replays after the readers' records are deleted are refused, and a hub that is down for a
round only delays. Last, a month changes with one member 14 hours ahead of the hub and one 12
hours behind (faketime), visits just before and just after each board's midnight."""

import calendar
import grp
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
# Debian's faketime, which scripts/setup installs for the tests: each board's clock of its own.
FAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
OFFSETS = {"UTC0": 0, "AHEAD-14": 14 * 3600, "BEHIND12": -12 * 3600}
# The doors' pauses (a hand's messages, the goodbye) pass ten times as fast.
FAST = {"HINJO_TEST_CLOCK_RATE": "10"}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def sign(body, seed_hex, top):
    """An Ed25519 signature of body by the key of a 32-byte seed, made by openssl, which is not
    ours: a PKCS #8 key is the fixed head below and the seed."""
    key = os.path.join(top, "forger.der")
    with open(key, "wb") as f:
        f.write(bytes.fromhex("302e020100300506032b657004220420" + seed_hex))
    message = os.path.join(top, "forged.body")
    with open(message, "wb") as f:
        f.write(body)
    done = subprocess.run(["openssl", "pkeyutl", "-sign", "-inkey", key, "-keyform", "DER",
                           "-rawin", "-in", message], capture_output=True, check=True)
    return done.stdout.hex()


def lines_of(data):
    return [line + b"\r\n" for line in data.split(b"\r\n")[:-1]]


def parse_table(data):
    """A TANDRAL-TABLE 2: its head lines, members, entries (name, board, address, score, days)
    and packets, as another program reads it."""
    lines = data.split(b"\r\n")
    assert lines[0] == b"TANDRAL-TABLE 2", lines[0]
    at = 8
    members = int(lines[at])
    at += 1 + 4 * members
    count = int(lines[at])
    fields = [l.decode("cp437") for l in lines[at + 1:at + 1 + 5 * count]]
    entries = [(fields[i], fields[i + 1], fields[i + 2], int(fields[i + 3]), int(fields[i + 4]))
               for i in range(0, len(fields), 5)]
    return lines, entries


def month_text(when):
    return time.strftime("%m-%Y", when)


def shell(block, env=None, **options):
    """A block of the guide run with bash, stopping at its first failing command."""
    environment = dict(os.environ, PATH=os.environ.get("PATH", "/usr/bin:/bin") + ":" + BINKD_DIR)
    environment.update(env or {})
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
        self.clock = {}  # the environment that sets the board's clock apart, when it is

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

    def table_path(self, month):
        """The board's table of a month MM-YYYY."""
        return os.path.join(self.door, "league", "tables", "%s-%s.ttb" % (month[3:], month[:2]))

    def standing(self, month=None):
        """The entries of the board's table of the month (the real clock's by default)."""
        path = self.table_path(month or month_text(time.localtime()))
        if not os.path.exists(path):
            return None
        return parse_table(read(path))[1]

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
        c = self.visit.start(env=dict(FAST, **self.clock)).caller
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

    def open_menu(self):
        """A caller who only opens the menu and leaves."""
        c = self.visit.start(env=dict(FAST, **self.clock)).caller
        try:
            c.pass_intro()
            c.send("q")
            c.wait_for("Returning To", row=5)
            self.visit.wait_exit()
        finally:
            self.visit.stop()

    def league_screen(self):
        """The menu's league screen: its row 6 and the rows of the table."""
        c = self.visit.start(env=dict(FAST, **self.clock)).caller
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

        # Each board makes its own signing key; the hub's sysop makes the league key, lists
        # the members' public keys, and each member lists the hub's.
        self.league_key = shell(steps("league-key")).strip()
        self.assertRegex(self.league_key, r"^[0-9a-f]{64}$")
        for board in self.boards:
            said = shell(board.mapped(steps("league-newkey"), {}))
            board.public_key = said.split()[-1]
            self.assertRegex(board.public_key, r"^[0-9a-f]{64}$")
            config = board.file("league.cfg").decode()
            self.assertNotIn(board.public_key, config, "only the secret half is kept")
            board.seed = config.split()[-1]
            self.assertNotIn(board.seed, said, "the secret half is never shown")
        hub_block = steps("league-hub")
        for variable, value in (("LEAGUE_KEY", self.league_key),
                                ("KEY_101", self.m1.public_key), ("KEY_102", self.m2.public_key)):
            hub_block = assign(hub_block, variable, value)
        shell(self.hub.mapped(hub_block, {}))
        self.hub.write_binkd_cfg(self.hub.mapped(marked_block("binkd", "hub"),
                                                 {GUIDE_MEMBER_HOST: self.m1}))
        for member in (self.m1, self.m2):
            block = assign(assign(steps("league-member"), "LEAGUE_KEY", self.league_key),
                           "HUB_KEY", self.hub.public_key)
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
        return shell(member.mapped(steps("league-member-event"), {}), env=member.clock)

    def hub_event(self):
        return shell(self.hub.mapped(steps("league-hub-event"), {}), env=self.hub.clock)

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
        captured = os.path.join(self.top, "captured")
        shutil.copy(os.path.join(self.m1.out, first_packet), captured)
        replay = os.path.join(self.top, "replay.tsp")
        shutil.copy(captured, replay)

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

        # A forger who holds a copy of the hub's files (its secret key, the members' public
        # keys) writes m2's scores: signed with the hub's key, or claiming m2's key. m1 sends
        # its own old packet again.
        head = read(replay).split(b"\r\n")[:5]  # kind, league, sender, month, sequence
        head[2] = self.m2.address.encode()
        head[4] = str(int(head[4]) + 100000).encode()
        players = [b"1", b"Mallory", b"9999", b"1"]
        for name, key in (("forged1.tsp", self.hub.public_key), ("forged2.tsp", self.m2.public_key)):
            body = b"".join(l + b"\r\n" for l in head + [key.encode(), b"-"] + players)
            forged = os.path.join(self.top, name)
            with open(forged, "wb") as f:
                f.write(body + sign(body, self.hub.seed, self.top).encode() + b"\r\n")
            self.m1.attach(forged)
        self.m1.attach(replay)
        self.round()
        log = self.hub.league_log()
        self.assertIn("refused forged1.tsp: signed with a key that is not the board's 21:1/102",
                      log)
        self.assertIn("refused forged2.tsp: its signature does not verify", log)
        self.assertIn("refused replay.tsp: not newer than what was taken of 21:1/101", log)
        self.assertEqual(len(os.listdir(os.path.join(self.hub.door, "league", "bad"))), 3)
        self.assert_same_table(first)

        # The hub (or whoever holds its files) changes one score in the table it sends: every
        # member refuses it, names the board, and keeps its last good table.
        own = read(self.hub.table_path(month_text(time.localtime())))
        for member in (self.m1, self.m2):
            lines = lines_of(own)[:-1]
            lines[4] = b"%d\r\n" % (int(lines[4]) + 100000)
            lines[5] = member.address.encode() + b"\r\n"
            at = lines.index(b"Ada Lovelace\r\n")
            lines[at + 3] = b"%d\r\n" % (int(lines[at + 3]) + 1)
            body = b"".join(lines)
            changed = os.path.join(self.hub.out, "changed-%s.ttb" % member.name)
            with open(changed, "wb") as f:
                f.write(body + sign(body, self.hub.seed, self.top).encode() + b"\r\n")
            stem = member.address.replace("21:1/", "")
            with open(os.path.join(self.hub.outbound, "000100%x.flo" % int(stem)), "a") as f:
                f.write("^%s\n" % changed)
        self.round()
        for member in (self.m1, self.m2):
            self.assertIn("refused changed-%s.ttb: its entries of 21:1/101 do not match that "
                          "board's signed packet" % member.name, member.league_log())
        self.assert_same_table(first)

        # Replays after a reader's record is deleted: it is rebuilt from the files still held.
        os.remove(os.path.join(self.hub.door, "league", "taken"))
        shutil.copy(captured, replay)
        self.m1.attach(replay)
        kept = os.path.join(self.top, "kept.ttb")
        shutil.copy(self.m1.table_path(month_text(time.localtime())), kept)
        os.remove(os.path.join(self.m1.door, "league", "taken"))
        shutil.copy(kept, os.path.join(self.m1.inbound, "kept.ttb"))
        self.round()
        self.assertIn("refused replay.tsp: not newer than what was taken of 21:1/101",
                      self.hub.league_log().split("rebuilt league/taken")[-1])
        self.assertIn("refused kept.ttb: not newer than the table of",
                      self.m1.league_log().split("rebuilt league/taken")[-1])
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
        self.month_change_with_skewed_clocks()
        print("league over binkd: %.2f s" % (time.monotonic() - started))

    def assert_sysops_view(self, table):
        """tandedit's view of the league and rankbul's web page of its table."""
        def run(board, *args):
            return subprocess.run([os.path.join(BIN, args[0])] + list(args[1:]), cwd=board.door,
                                  capture_output=True, text=True)
        view = run(self.hub, "tandedit", "league")
        self.assertEqual(view.returncode, 0, view.stderr)
        self.assertIn("refused forged2.tsp: its signature does not verify", view.stdout)
        for member in (self.m1, self.m2):
            self.assertIn(member.address, view.stdout)
        self.assertNotIn("last heard from never", view.stdout)
        checked = run(self.m1, "tandedit", "check")
        self.assertEqual(checked.returncode, 0, checked.stdout)
        self.assertRegex(checked.stdout, r"league/tables/\d{4}-\d\d\.ttb: sound")
        self.assertIn("league/taken: sound", checked.stdout)
        page = os.path.join(self.top, "m1.html")
        self.assertEqual(run(self.m1, "rankbul", "tandral.cfg", "--html", page).returncode, 0)
        html = read(page, "r")
        for name, board_name, _, score, days in table:
            self.assertIn("<td class=\"name\">%s</td><td class=\"board\">%s</td>"
                          "<td class=\"days\">%d</td><td class=\"score\">%d</td>"
                          % (name, board_name, days, score), html)

    def at(self, instant):
        """Every board's clock at one instant: the hub at UTC, m1 14 hours ahead, m2 12 behind."""
        for board, zone in ((self.hub, "UTC0"), (self.m1, "AHEAD-14"), (self.m2, "BEHIND12")):
            # The sanitizers' runtime lets faketime come first when asked to.
            board.clock = {"TZ": zone, "LD_PRELOAD": FAKETIME, "FAKETIME_FMT": "%s",
                           "FAKETIME": "@%d" % instant,
                           "ASAN_OPTIONS": ":".join(filter(None, [
                               os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))}
            board.zone = zone

    def month_of(self, board, instant):
        return month_text(time.gmtime(instant + OFFSETS[board.zone]))

    def assert_months(self, instant, tables):
        """Every board's table of each month given, and its bulletins of its own month and
        the one before."""
        for board in self.boards:
            for month, expected in tables.items():
                self.assertEqual(board.standing(month), expected,
                                 "%s %s\n%s" % (board.name, month, board.league_log()))
            own = self.month_of(board, instant)
            last = month_text(time.gmtime(
                calendar.timegm(time.strptime("01-" + own, "%d-%m-%Y")) - 86400))
            for bulletin, month in (("leagbull.txt", own), ("leaglast.txt", last)):
                title = time.strftime("%B %Y", time.strptime("01-" + month, "%d-%m-%Y"))
                text = board.file(bulletin).decode("cp437")
                self.assertIn("Tandral Cup - " + title, text, "%s %s" % (board.name, bulletin))
                for name, board_name, _, _, _ in tables.get(month) or []:
                    self.assertIn(name, text, "%s %s" % (board.name, bulletin))

    def month_change_with_skewed_clocks(self):
        # The last day of the month after this one, 09:40 UTC: 23:40 on m1, the day before on m2.
        now = time.gmtime()
        year, month = (now.tm_year, now.tm_mon + 1) if now.tm_mon < 12 else (now.tm_year + 1, 1)
        last_day = calendar.monthrange(year, month)[1]
        day = calendar.timegm((year, month, last_day, 9, 40, 0))
        old = "%02d-%d" % (month, year)
        following = (year, month + 1) if month < 12 else (year + 1, 1)
        new = "%02d-%d" % (following[1], following[0])

        # m1 just before its midnight, m2 the evening before: both play the old month.
        self.at(day)
        self.m1.play_a_day("Ada Lovelace")
        self.m2.play_a_day("Grace Hopper")
        self.round()
        standing = self.expected()
        self.assertEqual(len(standing), 2)
        self.assert_months(day, {old: standing})

        # 40 minutes on: m1's new month begins with a caller who only opens the menu. Its
        # empty new month empties nothing; m2 and the hub still show the old month whole.
        after = day + 40 * 60
        self.at(after)
        self.m1.open_menu()
        self.round()
        self.assert_months(after, {old: standing, new: []})

        # A day on, m2 just before its own midnight plays the old month on.
        late = day + 26 * 3600
        self.at(late)
        self.m2.play_a_day("Grace Hopper")
        self.round()
        (grace,) = [p for p in self.m2.players() if p[0] == "Grace Hopper"]
        final = sorted([e for e in standing if e[0] != "Grace Hopper"] +
                       [("Grace Hopper", "Night Owl BBS", "21:1/102", grace[1], grace[2])],
                       key=lambda e: (-e[3], e[4], e[2], e[0]))
        self.assertNotEqual(final, standing)
        self.assert_months(late, {old: final, new: []})

        # Just after m2's midnight: its new month, and the old one's last table stays on every
        # board as last month's league.
        next_day = late + 40 * 60
        self.at(next_day)
        self.m2.play_a_day("Grace Hopper")
        self.round()
        (grace,) = self.m2.players()
        self.assert_months(next_day, {
            old: final, new: [("Grace Hopper", "Night Owl BBS", "21:1/102", grace[1], grace[2])]})
        for board in self.boards:
            self.assertIn("+1400" if board is self.m1 else "-1200" if board is self.m2 else
                          "+0000", board.league_log().splitlines()[-1], board.name)
        for board in self.boards:
            board.clock = {}


if __name__ == "__main__":
    unittest.main()
