"""A caller who walks away frees the node: at the menu or in a hand, five minutes after the last
key the door says so, says goodbye, writes the drop file back and ends. The door's clock runs
thirty times as fast here (HINJO_TEST_CLOCK_RATE), so five minutes take ten seconds."""

import unittest

from harness import Visit

RATE = 30
TIMEOUT_MESSAGE = "Keyboard timeout after 5.0 minutes . . ."


class IdleCaller(unittest.TestCase):
    def setUp(self):
        self.visit = Visit()
        self.before = self.visit.read_drop().split(b"\r\n")

    def tearDown(self):
        self.visit.close()

    def start(self):
        self.visit.start(env={"HINJO_TEST_CLOCK_RATE": str(RATE)})
        return self.visit.caller

    def assertEndedForInactivity(self, caller):
        caller.wait_for(TIMEOUT_MESSAGE, timeout=400 / RATE + 10)
        caller.wait_for("Thank you for using Tandral")
        caller.wait_for("Please wait while The Card Table reloads.")
        self.assertEqual(self.visit.wait_exit(), 0)
        after = self.visit.read_drop().split(b"\r\n")
        self.assertEqual(len(after), len(self.before))
        # Line 19, the minutes left: the five idle minutes, and the few of the start, are gone.
        self.assertLess(int(after[18]), int(self.before[18]) - 4)
        for number, (old, new) in enumerate(zip(self.before, after), start=1):
            if number != 19:
                self.assertEqual(old, new, "line %d" % number)

    def test_at_the_menu(self):
        c = self.start()
        c.pass_intro()
        self.assertEndedForInactivity(c)

    def test_in_a_hand(self):
        c = self.start()
        c.pass_intro()
        c.send("p")
        c.wait_raw(b" 48")
        c.send("6")
        self.assertEndedForInactivity(c)


if __name__ == "__main__":
    unittest.main()
