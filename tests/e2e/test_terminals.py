"""Callers on today's terminals: a VT100-family terminal, whose full clear leaves the cursor
where it was, sees every screen where an ANSI-BBS terminal sees it; a UTF-8 terminal gets the
art, the boxes and the suits as UTF-8; the cursor keys play; and `auto` finds out at the start
what reaches the caller's screen, behind every way today's boards pass a door's output on."""

import unittest

from boards import (ARROW_ROW, PILE_COLUMNS, check_first_deal, deal_a_winnable_day,
                    enigma_encoding, pass_through, shown, synchronet_translation, with_stand_ins)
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


def arrow_pile(caller):
    """The pile under the arrow: 1 to 4, or 0 when no arrow shows."""
    row = caller.row(ARROW_ROW)
    piles = [n + 1 for n, column in enumerate(PILE_COLUMNS) if row[column - 1] == "\u2193"]
    return piles[0] if len(piles) == 1 else 0


class Utf8Caller(unittest.TestCase):
    """A caller whose terminal speaks UTF-8, named with its link on the command line, as a board
    that sets no environment does."""

    def setUp(self):
        self.visit = Visit(hands=1, makeup=0)

    def tearDown(self):
        self.visit.close()

    def test_a_whole_visit_in_utf8_with_the_cursor_keys(self):
        v = self.visit
        v.start(args=[v.config, "--charset=utf-8"], port="option", encoding="utf-8")
        c = v.caller
        c.wait_for("- Any Key -", row=22)
        self.assertIn("\u2584" * 79, c.row(1))  # the intro's art
        self.assertTrue(c.row(2).startswith("\u2588\u2592\u2591"))
        c.send("x")
        c.wait_for("Instructions")
        menu = c.text()
        for glyph in "\u250c\u2500\u2510\u2502\u2514\u2518\u2550\u2665\u2666\u2663\u2660":
            self.assertIn(glyph, menu)  # boxes and the suits of the cards drawn there

        c.send("p")
        c.wait_for("Ada Lovelace", row=5)
        c.wait_for(" 48", row=15)
        c.pump(0.3)
        self.assertEqual(arrow_pile(c), 1)
        suits = "\u2660\u2665\u2666\u2663"
        for column in PILE_COLUMNS:  # every first card shows its rank and suit in both corners
            top = c.row(4)[column - 3:column + 2]
            self.assertIn(top[-1], suits, top)
            self.assertIn(c.row(6)[column - 3], suits, c.text())

        # The cursor keys in both forms move the arrow as 6 and 4 do; Down, Up with nothing to
        # move into, function keys and an unknown sequence change nothing and do not end the hand.
        for keys, pile in (("\x1b[C", 2), ("\x1bOC", 3), ("\x1b[D", 2), ("\x1bOD", 1),
                           ("\x1bOD", 4), ("\x1b[B\x1bOB\x1b[11~\x1bOP\x1b[15~\x1b[200~", 4),
                           ("\x1b[A\x1bOA", 4)):
            before = c.text()
            c.send(keys)
            c.pump(0.5)
            self.assertEqual(arrow_pile(c), pile, repr(keys))
            if pile == 4 and keys != "\x1bOD":
                self.assertEqual(c.text(), before, repr(keys))
        self.assertFalse(c.shows("Another Hand?"))
        self.assertFalse(c.shows("Select Your Free Card Now"))

        c.send("d")
        c.wait_for("Ada Lovelace", row=10)
        c.send("x")
        c.wait_for("Returning To The Card Table", row=5)
        self.assertEqual(v.wait_exit(), 0)
        c.raw.decode("utf-8")  # the whole visit is valid UTF-8
        for code in (0x03, 0x04, 0x05, 0x06, 0x19, 0xdb):
            self.assertNotIn(bytes([code]), c.raw)


class AutoCharacterSet(unittest.TestCase):
    """HINJO_CHARSET=auto: the terminal detection finds out what the caller's terminal speaks."""

    def intro_for(self, encoding):
        visit = Visit()
        self.addCleanup(visit.close)
        visit.start(env={"HINJO_CHARSET": "auto"}, encoding=encoding)
        c = visit.caller
        c.wait_for("- Any Key -", row=22)
        self.assertIn("\u2584" * 79, c.row(1))
        c.send("x")
        c.wait_for("Instructions")
        c.send("q")
        self.assertEqual(visit.wait_exit(), 0)
        return c.raw.split(b"\xc3\xa9\x1b[6n", 1)

    def test_a_utf8_terminal_gets_utf8(self):
        before, after = self.intro_for("utf-8")
        self.assertIn("\u2584".encode(), after)
        after.decode("utf-8")

    def test_a_cp437_terminal_gets_cp437(self):
        before, after = self.intro_for("cp437")
        self.assertIn(b"\xdc" * 79, after)
        self.assertNotIn("\u2584".encode(), after)


class AutoBehindBoards(unittest.TestCase):
    """`auto` on each path a door's output takes to a caller's screen, for a UTF-8 caller (a
    VT100-family terminal, as xterm or a web terminal) and a CP437 caller (an ANSI-BBS
    terminal): the menu and the board with its cards and arrow land cell for cell where a CP437
    terminal shows them straight from the door, the suits and the arrow as themselves or,
    where the path drops the low codes, as their stand-ins."""

    PATHS = (
        # board, caller, the low codes stand in
        ("passes bytes through", pass_through, "utf-8", False),
        ("passes bytes through", pass_through, "cp437", False),
        ("Synchronet, Translate Character Set", synchronet_translation, "utf-8", False),
        ("Synchronet, Translate Character Set", synchronet_translation, "cp437", False),
        ("ENiGMA, encoding cp437", enigma_encoding("cp437"), "utf-8", True),
        ("ENiGMA, encoding cp437", enigma_encoding("cp437"), "cp437", False),
        ("ENiGMA, encoding utf8", enigma_encoding("utf8"), "utf-8", False),
        ("ENiGMA, encoding utf8", enigma_encoding("utf8"), "cp437", False),
    )

    def screens(self, board, caller, stand_ins=False):
        """The menu and the first board of the day, as the caller sees them, and every byte
        that reached the caller."""
        visit = Visit(hands=1, makeup=0)
        self.addCleanup(visit.close)
        deal_a_winnable_day(visit.dir)
        visit.start(env={"HINJO_CHARSET": "auto"}, encoding=caller, board=board(caller))
        c = visit.caller
        c.pass_intro()
        c.pump(0.3)
        menu = shown(c)
        c.send("p")
        c.wait_for(" 48", row=15)
        c.pump(0.3)
        check_first_deal(c, stand_ins)
        return menu, shown(c), c.raw

    def test_every_caller_sees_the_suits_or_their_stand_ins_in_their_columns(self):
        menu, table, _ = self.screens(pass_through, "cp437")
        self.assertIn("\u2660         \u2502   \u2660   P   Play", menu[10])
        for name, board, caller, stand_ins in self.PATHS:
            with self.subTest(board=name, caller=caller):
                seen_menu, seen_table, raw = self.screens(board, caller, stand_ins)
                expected = with_stand_ins if stand_ins else (lambda row: row)
                self.assertEqual(seen_menu, [expected(row) for row in menu])
                self.assertEqual(seen_table, [expected(row) for row in table])
                if caller == "utf-8":
                    raw.decode("utf-8")  # nothing broken reached the terminal


if __name__ == "__main__":
    unittest.main()
