"""The league over the real mailer: a hub and two members on this machine, each in its own
folder with its own binkd on a free loopback port and a password per link. The members' scores
travel to the hub, the hub's table back, and all three hold the same table; a forged packet and
a replayed old one are refused at the hub; a hub that is down for a round only delays."""

import hashlib
import hmac
import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from harness import BIN

# Debian's binkd, which scripts/setup installs for the tests.
BINKD = shutil.which("binkd") or "/usr/sbin/binkd"
LEAGUE_KEY = bytes(range(32)).hex()
HUB = "21:1/100"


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


class Board:
    def __init__(self, top, name, address, key, board_name):
        self.name, self.address, self.key, self.board_name = name, address, key, board_name
        self.root = os.path.join(top, name)
        self.door = os.path.join(self.root, "door")
        self.mail = os.path.join(self.root, "binkd")
        for folder in (self.door, self.outbound, self.inbound, self.unsecure, self.temp):
            os.makedirs(folder)
        self.port = free_port()
        self.server = None

    outbound = property(lambda self: os.path.join(self.mail, "outbound"))
    inbound = property(lambda self: os.path.join(self.mail, "inbound"))
    unsecure = property(lambda self: os.path.join(self.mail, "unsecure"))
    temp = property(lambda self: os.path.join(self.mail, "temp"))
    binkd_cfg = property(lambda self: os.path.join(self.mail, "binkd.cfg"))

    def write_binkd_cfg(self, links):
        """links: (board, password) of every board this one talks to."""
        lines = [
            "domain fidonet %s 21" % self.outbound,
            "address %s@fidonet" % self.address,
            'sysname "%s"' % self.board_name,
            'sysop "Sysop"',
            'location "Loopback"',
            "nodeinfo TCP,BINKP",
            "listen 127.0.0.1:%d" % self.port,
            "inbound %s" % self.inbound,
            "inbound-nonsecure %s" % self.unsecure,
            "temp-inbound %s" % self.temp,
            "log %s" % os.path.join(self.mail, "binkd.log"),
            "loglevel 4",
            "conlog 0",
            "connect-timeout 5",
            "timeout 10",
        ] + ["node %s@fidonet 127.0.0.1:%d %s" % (other.address, other.port, password)
             for other, password in links]
        with open(self.binkd_cfg, "w") as f:
            f.write("\n".join(lines) + "\n")

    def write_league_cfg(self, extra=""):
        text = ("league Tandral Cup\nleaguekey %s\naddress %s\nboard %s\nhub %s\n"
                "outbound %s\ninbound %s\n" % (LEAGUE_KEY, self.address, self.board_name, HUB,
                                               self.outbound, self.inbound))
        if self.key:
            text += "memberkey %s\n" % self.key
        path = os.path.join(self.door, "league.cfg")
        with open(path, "w") as f:
            f.write(text + extra)
        os.chmod(path, 0o600)

    def write_players(self, players):
        today = time.strftime("%m-%d-%Y")
        lines = [today, " %d " % len(players)]
        lines += ['"%s","%s",%d,%d' % (name, today, score, days)
                  for name, score, days in players]
        with open(os.path.join(self.door, "player.dat"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode("cp437"))

    def league(self, command):
        done = subprocess.run([os.path.join(BIN, "tandleague"), command], cwd=self.door,
                              capture_output=True, timeout=30)
        if done.returncode != 0:
            raise AssertionError("%s: tandleague %s: %s" % (self.name, command, done.stderr))
        return done.stdout.decode()

    def start_binkd(self):
        self.server = subprocess.Popen([BINKD, "-s", self.binkd_cfg], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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

    def poll(self, node=None):
        """One client run of the mailer: call `node` (or every node with mail) and end."""
        args = [BINKD, "-p"] + (["-P", node] if node else []) + [self.binkd_cfg]
        subprocess.run(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30, check=True)

    def binkd_log(self):
        path = os.path.join(self.mail, "binkd.log")
        return read(path).decode(errors="replace")[-2000:] if os.path.exists(path) else ""

    def standing(self):
        """The entries of league.dat: (name, board, address, score, days)."""
        lines = read(os.path.join(self.door, "league.dat")).split(b"\r\n")
        count = int(lines[6])
        fields = [l.decode("cp437") for l in lines[7:7 + 5 * count]]
        return [(fields[i], fields[i + 1], fields[i + 2], int(fields[i + 3]), int(fields[i + 4]))
                for i in range(0, len(fields), 5)]

    def league_log(self):
        return read(os.path.join(self.door, "league.log")).decode(errors="replace")

    def attach(self, path, to_flow):
        with open(os.path.join(self.outbound, to_flow), "a") as f:
            f.write("^%s\n" % path)


class LeagueOverBinkd(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="tandral-league-")
        self.addCleanup(shutil.rmtree, self.top, ignore_errors=True)
        self.hub = Board(self.top, "hub", HUB, None, "The Hub")
        self.m1 = Board(self.top, "m1", "21:1/101", bytes(range(32, 64)).hex(), "The Card Table")
        self.m2 = Board(self.top, "m2", "21:1/102", bytes(range(64, 96)).hex(), "Night Owl BBS")
        self.boards = [self.hub, self.m1, self.m2]
        self.hub.write_binkd_cfg([(self.m1, "pw-101"), (self.m2, "pw-102")])
        self.m1.write_binkd_cfg([(self.hub, "pw-101")])
        self.m2.write_binkd_cfg([(self.hub, "pw-102")])
        self.hub.write_league_cfg("".join("member %s %s %s\n" % (m.address, m.key, m.board_name)
                                          for m in (self.m1, self.m2)))
        self.m1.write_league_cfg()
        self.m2.write_league_cfg()
        for board in self.boards:
            self.addCleanup(board.stop_binkd)
            board.start_binkd()

    def carry_to_hub(self, *members):
        for member in members:
            member.poll(HUB)

    def hub_round(self):
        """The hub's event, its mailer's calls to the members, the members' tosses."""
        said = self.hub.league("hub")
        self.hub.poll()
        for member in (self.m1, self.m2):
            member.league("toss")
        return said

    def assert_same_table(self, expected):
        for board in self.boards:
            self.assertEqual(board.standing(), expected,
                             "%s\n%s" % (board.name, board.binkd_log()))

    def test_scores_tables_and_what_goes_wrong(self):
        started = time.monotonic()
        self.m1.write_players([("Ann Example", 1250, 3), ("Bo", 40, 1)])
        self.m2.write_players([("Cy", 600, 2), ("Di", 70, 1), ("Ed", 10, 1)])
        first_packet = None
        for member in (self.m1, self.m2):
            self.assertIn("sent the scores", member.league("send"))
        out = os.path.join(self.m1.door, "league", "out")
        (first_packet,) = [os.path.join(out, n) for n in os.listdir(out)]
        replay = os.path.join(self.top, "replay.tsp")
        shutil.copy(first_packet, replay)
        self.carry_to_hub(self.m1, self.m2)
        self.assertEqual(os.listdir(out), [], "binkd deleted the sent packet")
        self.assertIn("took 2 packet(s), refused 0", self.hub_round())
        first = [("Ann Example", "The Card Table", "21:1/101", 1250, 3),
                 ("Cy", "Night Owl BBS", "21:1/102", 600, 2),
                 ("Di", "Night Owl BBS", "21:1/102", 70, 1),
                 ("Bo", "The Card Table", "21:1/101", 40, 1),
                 ("Ed", "Night Owl BBS", "21:1/102", 10, 1)]
        self.assert_same_table(first)

        # m1 forges m2's scores with its own key, and sends its own old packet again.
        body = read(replay)
        body = body[:body.rindex(b"\r\n", 0, len(body) - 2) + 2]
        forged_body = body.replace(b"21:1/101", b"21:1/102", 1).replace(b"1250", b"9999")
        forged = os.path.join(self.top, "forged.tsp")
        with open(forged, "wb") as f:
            f.write(forged_body + tag(forged_body, self.m1.key).encode() + b"\r\n")
        self.m1.attach(forged, "00010064.flo")
        self.m1.attach(replay, "00010064.flo")
        self.carry_to_hub(self.m1)
        self.assertIn("took 0 packet(s), refused 2", self.hub_round())
        log = self.hub.league_log()
        self.assertIn("refused forged.tsp: its tag does not verify", log)
        self.assertIn("refused replay.tsp: older than the packet held of 21:1/101", log)
        self.assertEqual(len(os.listdir(os.path.join(self.hub.door, "league", "bad"))), 2)
        self.assert_same_table(first)

        # The hub is down for a round: the packet waits in the outbound, then goes.
        self.hub.stop_binkd()
        self.m1.write_players([("Ann Example", 2500, 4), ("Bo", 40, 1)])
        self.m1.league("send")
        self.carry_to_hub(self.m1)
        flow = read(os.path.join(self.m1.outbound, "00010064.flo"), "r")
        (waiting,) = os.listdir(out)
        self.assertEqual(flow, "^%s\n" % os.path.join(out, waiting))
        self.assert_same_table(first)
        self.hub.start_binkd()
        self.carry_to_hub(self.m1)
        self.assertIn("took 1 packet(s), refused 0", self.hub_round())
        self.assert_same_table([("Ann Example", "The Card Table", "21:1/101", 2500, 4)] + first[1:])
        self.assertFalse(os.path.exists(os.path.join(self.m1.outbound, "00010064.flo")))
        for board in self.boards:
            self.assertEqual(os.listdir(board.inbound), [], board.name)
        print("league over binkd: %.2f s" % (time.monotonic() - started))


if __name__ == "__main__":
    unittest.main()
