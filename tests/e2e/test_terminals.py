"""Callers on today's terminals: a VT100-family terminal, whose full clear leaves the cursor
where it was, sees every screen where an ANSI-BBS terminal sees it."""

import unittest

from harness import Visit


class Vt100Terminal(unittest.TestCase):
    def setUp(self):
        self.visit = Visit(hands=1, makeup=0)

    def tearDown(self):
        self.visit.close()

    def assertLandsAlike(self, caller, what):
        caller.pump(0.3)
        self.assertEqual(caller.vt100_text(), caller.text(), what)

    def test_intro_menu_instructions_board_and_scores_land_in_place(self):
        v = self.visit
        v.start()
        c = v.caller
        # What the board showed before it started the door, the cursor left under it.
        c.feed("".join("Board line %d\r\n" % n for n in range(1, 13)) + "Loading Tandral...")
        c.wait_for("- Any Key -", row=22)
        self.assertLandsAlike(c, "intro")
        c.send("x")
        c.wait_for("Instructions")
        self.assertLandsAlike(c, "menu")
        c.send("i")
        c.wait_for("- Any Key -", row=22)
        self.assertLandsAlike(c, "instructions")
        c.send(" ")
        c.wait_for("Instructions")
        self.assertLandsAlike(c, "menu again")
        c.send("p")
        c.wait_for("Ada Lovelace", row=5)
        c.wait_for(" 48", row=15)
        self.assertLandsAlike(c, "board")
        c.send("6 \r")
        self.assertLandsAlike(c, "board in play")
        c.send("d")
        c.wait_for("Ada Lovelace", row=10)
        self.assertLandsAlike(c, "scores")
        c.send("x")
        c.wait_for("Returning To The Card Table", row=5)
        self.assertLandsAlike(c, "leaving")
        self.assertEqual(v.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
