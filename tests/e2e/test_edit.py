"""The sysop guide's "Looking after the month's records" run as written in a door folder:
tandedit's list, rename, give-day, remove and check, rankbul's web page; a remove while two
nodes save loses neither node's caller; rankbul without --html writes what it always wrote."""

import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from guide import DOOR_FOLDER, steps
from harness import BIN, Visit, deal_file, winnable_deal
from test_nodes import Node, start_together, today_text

WEB_PAGE = "/var/www/html/tandral.html"


def link_programs(directory):
    for program in ("tandedit", "rankbul"):
        os.symlink(os.path.join(BIN, program), os.path.join(directory, program))


def assign(block, variable, value):
    """The block with the variable, a name that may hold blanks, set to another value."""
    if not re.search(r"^%s=" % re.escape(variable), block, re.M):
        raise AssertionError("the block sets no %s:\n%s" % (variable, block))
    return re.sub(r"^%s=.*$" % re.escape(variable), lambda _: "%s=%s" % (
        variable, shlex.quote(value)), block, flags=re.M)


def run_block(block, directory, **values):
    for variable, value in values.items():
        block = assign(block, variable, value)
    return subprocess.run(["bash", "-euc", block.replace(DOOR_FOLDER, directory)],
                          capture_output=True, timeout=60)


def write(directory, name, content):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(content)


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


class TheGuidesCommands(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tandral-e2e-")
        link_programs(self.dir)
        subprocess.run([os.path.join(BIN, "tandinit")], cwd=self.dir, check=True)
        write(self.dir, "tandral.cfg", b"/bbs/DOOR.SYS\r\nThe <Card> Table\r\nGrace\r\nHopper\r\n"
              b"0\r\ntandbull.ans\r\ntandbull.txt\r\n3\r\n2\r\n")
        write(self.dir, "player.dat",
              b"01-01-2027\r\n 3 \r\n\"Ann\",\"01-02-2027\",900,4\r\n"
              b"\"Jon Smtih\",\"01-02-2027\",300,2\r\n\"<b>Eve</b>\",\"01-01-2027\",100,1\r\n")
        write(self.dir, "1.crd", deal_file(winnable_deal()))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_guide(self, name, **values):
        done = run_block(steps(name), self.dir, **values)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def test_each_command_as_the_guide_gives_it(self):
        code, out, _ = self.run_guide("records-list")
        self.assertEqual(code, 0)
        self.assertLess(out.index("Ann"), out.index("Jon Smtih"))
        self.assertIn("Nobody", out)

        code, out, _ = self.run_guide("records-rename", OLD="Jon Smtih", NEW="Jon Smith")
        self.assertEqual((code, out), (0, 'renamed "Jon Smtih" to "Jon Smith" '
                                          "(300 points, 2 days, last played 01-02-2027)\n"))
        code, _, _ = self.run_guide("records-give-day", PLAYER="Jon Smith")
        self.assertEqual(code, 0)
        code, _, _ = self.run_guide("records-remove", PLAYER="Ann")
        self.assertEqual(code, 0)
        self.assertEqual(read(self.dir, "player.dat"),
                         b"01-01-2027\r\n 2 \r\n\"Jon Smith\",\"01-02-2027\",300,1\r\n"
                         b"\"<b>Eve</b>\",\"01-01-2027\",100,1\r\n")

        # A name that is not there is refused, and nothing changes.
        before = read(self.dir, "player.dat")
        code, out, err = self.run_guide("records-remove", PLAYER="Ann")
        self.assertEqual((code, out), (1, ""))
        self.assertIn('no player named "Ann"', err)
        self.assertEqual(read(self.dir, "player.dat"), before)

        listed = json.loads(subprocess.run(["./tandedit", "list", "--json"], cwd=self.dir,
                                           capture_output=True, check=True).stdout)
        self.assertEqual([p["name"] for p in listed["players"]], ["Jon Smith", "<b>Eve</b>"])

    def test_check_then_repair(self):
        code, out, _ = self.run_guide("records-check")
        self.assertEqual(code, 0)
        self.assertNotIn("NOT SOUND", out)

        write(self.dir, "1.crd", b" 7 \r\n")
        write(self.dir, "player.dat", read(self.dir, "player.dat").replace(b" 3 ", b" 4 ") +
              b"\"Bad\",\"01-02-2027\",5,99\r\n")
        code, out, _ = self.run_guide("records-check")
        self.assertEqual(code, 0, out)
        self.assertIn("player.dat: NOT SOUND", out)
        self.assertIn("1.crd: NOT SOUND", out)
        self.assertIn("repaired", out)
        after = subprocess.run(["./tandedit", "check"], cwd=self.dir, capture_output=True)
        self.assertEqual(after.returncode, 0, after.stdout)
        self.assertEqual(sorted(int(v) for v in read(self.dir, "1.crd").split()),
                         list(range(1, 53)))
        # Every sound record stays; the one the door cannot read is set aside.
        self.assertIn(b"\"Bad\",\"01-02-2027\",5,99\r\n", read(self.dir, "player.bad"))
        self.assertEqual(read(self.dir, "player.dat"),
                         b"01-01-2027\r\n 3 \r\n\"Ann\",\"01-02-2027\",900,4\r\n"
                         b"\"Jon Smtih\",\"01-02-2027\",300,2\r\n"
                         b"\"<b>Eve</b>\",\"01-01-2027\",100,1\r\n")

    def test_the_web_page_beside_bulletins_that_stay_as_they_were(self):
        subprocess.run(["./rankbul", "tandral.cfg"], cwd=self.dir, check=True)
        names_before = sorted(os.listdir(self.dir))
        bulletins = [read(self.dir, name) for name in ("tandbull.ans", "tandbull.txt")]
        web = tempfile.mkdtemp(prefix="tandral-e2e-web-")
        self.addCleanup(shutil.rmtree, web, True)
        page = os.path.join(web, "tandral.html")
        block = steps("records-web-page").replace(WEB_PAGE, page)
        done = run_block(block, self.dir)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual([read(self.dir, name) for name in ("tandbull.ans", "tandbull.txt")],
                         bulletins)
        self.assertEqual(sorted(os.listdir(self.dir)), names_before)
        with open(page, encoding="utf-8") as f:
            html = f.read()
        self.assertIn("The &lt;Card&gt; Table", html)
        self.assertIn("&lt;b&gt;Eve&lt;/b&gt;", html)
        self.assertNotIn("<b>", html)
        self.assertNotIn("<script", html)


class RemoveWhileTwoNodesSave(unittest.TestCase):
    """Ada on node 1 and Grace on node 2 end their hands while the sysop removes a cheater."""

    def setUp(self):
        self.ada = Visit(hands=1, makeup=0)
        d = self.ada.dir
        link_programs(d)
        today = today_text().encode()
        write(d, "player.dat", b"%s\r\n 2 \r\n\"Cheater\",\"%s\",5000,1\r\n"
              b"\"Runner Up\",\"%s\",7,1\r\n" % (today, today, today))
        for n in range(1, 32):
            write(d, "%d.crd" % n, deal_file(winnable_deal()))
        self.grace = Node(self.ada, 2, "Grace Hopper", hands=1, makeup=0)

    def tearDown(self):
        self.grace.close()
        self.ada.close()

    def test_nothing_is_lost(self):
        start_together([self.ada, self.grace])
        for visit in (self.ada, self.grace):
            visit.caller.pass_intro()
            visit.caller.send("p")
            visit.caller.wait_for(" 48", row=15)
        self.ada.caller.send("\r ")
        self.grace.caller.send("\r 6 ")
        self.ada.caller.wait_for(" 10", row=9)
        self.grace.caller.wait_for(" 20", row=9)
        # Both nodes save as their hands end; the remove runs among those saves.
        self.ada.caller.send("D")
        self.grace.caller.send("D")
        remove = subprocess.Popen(
            ["bash", "-euc", assign(steps("records-remove"), "PLAYER", "Cheater").replace(
                DOOR_FOLDER, self.ada.dir)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        for visit in (self.ada, self.grace):
            visit.caller.wait_for("- Any Key -", row=23)
            visit.caller.send("x")
            self.assertEqual(visit.wait_exit(), 0)
        out, err = remove.communicate(timeout=60)
        self.assertEqual(remove.returncode, 0, err)
        self.assertIn(b'removed "Cheater"', out)
        today = today_text().encode()
        self.assertEqual(self.ada.file("player.dat"),
                         b"%s\r\n 3 \r\n" % today
                         + b'"Grace Hopper","%s",20,1\r\n"Ada Lovelace","%s",10,1\r\n'
                         b'"Runner Up","%s",7,1\r\n' % (today, today, today))


if __name__ == "__main__":
    unittest.main()
