"""A whole visit that plays: the menu's "P", the panel and the board, the keys of a hand, the
messages at their places, the bonus of the 48th discard, the prompts between hands and days,
the score screen, and player.dat afterwards."""

import datetime
import os
import unittest

from harness import Visit, deal_file, winnable_deal

# Keys that discard the rows of winnable_deal, starting with the arrow on pile 1.
RISING_ROW = "\r 6 6 6 6"   # deal, discard piles 1..4, arrow back to pile 1
FALLING_ROW = "\r4 4 4 4 "  # deal, discard piles 4..1, arrow ends on pile 1


class PlayedVisit(unittest.TestCase):
    def setUp(self):
        self.visit = Visit(hands=2, makeup=1)
        today = datetime.date.today().strftime("%m-%d-%Y")
        d = self.visit.dir
        with open(os.path.join(d, "player.dat"), "wb") as f:
            f.write(b"%s\r\n 0 \r\n" % today.encode())
        for n in (1, 2):
            with open(os.path.join(d, "%d.crd" % n), "wb") as f:
                f.write(deal_file(winnable_deal()))
        self.today = today

    def tearDown(self):
        self.visit.close()

    def test_a_won_hand_a_short_hand_and_the_score_screen(self):
        v = self.visit
        v.start()
        c = v.caller
        c.pass_intro()
        c.send("p")
        c.wait_for("Ada Lovelace", row=5)
        self.assertEqual(c.column_of("Ada Lovelace", 5), 11)
        c.wait_for(" 48", row=15)
        self.assertEqual(c.row(15)[16:19], " 48")
        self.assertEqual(c.row(11)[16:18], " 1")
        self.assertEqual(c.row(13)[16:18], " 1")
        self.assertEqual(c.row(3)[46], "\u2193")  # the arrow over pile 1
        self.assertEqual(c.row(4)[44:49], "A   \u2660")

        # Hand 1: every row of the deal goes, the 48th discard is the bonus.
        c.send(" ")
        c.wait_for("Invalid Move", row=18)
        self.assertEqual(c.column_of("Invalid Move", 18), 13)
        keys = "".join([RISING_ROW] * 9 + [FALLING_ROW] * 3)
        c.send(keys)
        c.wait_for("BONUS = 1000", row=5, timeout=30)
        c.wait_for("Another Hand? (Y/N)", row=18, timeout=15)
        self.assertEqual(c.row(9)[18:23], " 2000")
        self.assertEqual(c.row(7)[18:23], " 2000")
        c.send("y")

        # Hand 2: the free card takes an ace, a pile of two beside an empty one blocks the
        # deal, "5" moves the card up, "D" ends the hand.
        c.wait_for(" 48", row=15)
        self.assertEqual(c.row(13)[16:18], " 0")
        c.send("f")
        c.wait_for("Select Your Free Card Now", row=18)
        self.assertEqual(c.column_of("Select Your Free Card Now", 18), 7)
        c.send(" ")
        c.pump(0.5)
        self.assertFalse(c.shows("Select Your Free Card Now"))
        self.assertEqual(c.row(4)[44:49], "     ")
        c.wait_for(" 2010", row=9)
        c.send("\r ")
        c.wait_for(" 2020", row=9)
        bells = c.raw.count(b"\a")
        c.send("\r")
        c.wait_for("Must Move a Card Up!", row=18)
        self.assertEqual(c.column_of("Must Move a Card Up!", 18), 9)
        c.pump(0.3)
        self.assertGreater(c.raw.count(b"\a"), bells)
        c.send("65")
        c.pump(3)
        self.assertEqual(c.row(4)[44:49], "3   \u2660")
        c.send("D")
        c.wait_for("Make-Up Day? (Y/N)", row=18)
        c.send("n")

        # The score screen, then the way out.
        c.wait_for("Ada Lovelace", row=10)
        winner = "LAST MONTH'S WINNER   -    Nobody"
        self.assertEqual(c.column_of(winner, 6), (80 - len(winner)) // 2)
        self.assertEqual(c.column_of("Ada Lovelace", 10), 22)
        self.assertEqual(c.row(10)[45:47], " 1")
        self.assertEqual(c.row(10)[52:57], " 2020")
        c.send("x")
        c.wait_for("Returning To The Card Table", row=5)
        self.assertEqual(v.wait_exit(), 0)
        lines = v.file("player.dat").split(b"\r\n")
        self.assertEqual(lines[1], b" 1 ")
        self.assertEqual(lines[2], b'"Ada Lovelace","%s",2020,1' % self.today.encode())


if __name__ == "__main__":
    unittest.main()


class ScoreScreen(unittest.TestCase):
    def setUp(self):
        self.visit = Visit()
        today = datetime.date.today().strftime("%m-%d-%Y")
        records = [b'"Player %02d","%s",%d,%d' % (n, today.encode(), 5000 - n * 100, n)
                   for n in range(1, 13)]
        with open(os.path.join(self.visit.dir, "player.dat"), "wb") as f:
            f.write(b"%s\r\n 12 \r\n" % today.encode() + b"\r\n".join(records) + b"\r\n")
        with open(os.path.join(self.visit.dir, "hiscore.dat"), "wb") as f:
            f.write(b'"Grace Hopper",4100\r\n')

    def tearDown(self):
        self.visit.close()

    def test_the_ten_best_under_last_months_winner(self):
        v = self.visit
        v.start()
        c = v.caller
        c.pass_intro()
        c.send("s")
        c.wait_for("Player 10", row=19)
        winner = "LAST MONTH'S WINNER   -    Grace Hopper"
        self.assertEqual(c.column_of(winner, 6), (80 - len(winner)) // 2)
        for n in range(1, 11):
            row = c.row(9 + n)
            self.assertEqual(row[21:30], "Player %02d" % n)
            self.assertEqual(row[45:48].rstrip(), " %d" % n)
            self.assertEqual(row[52:57], " %d" % (5000 - n * 100))
        self.assertFalse(c.shows("Player 11"))
        c.wait_for("- Any Key -", row=23)
        c.send("x")
        c.wait_for("Instructions")
        c.send("q")
        self.assertEqual(v.wait_exit(), 0)
