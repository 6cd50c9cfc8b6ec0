"""Whole visits through the intro and the menu: local mode, a DOOR.SYS caller on a terminal
named by HINJO_PORT, a native standard-I/O door, and the start-up failures."""

import os
import re
import time
import unittest

from harness import DOOR_SYS_LINES, Visit, project_version, terminal_modes

CREDIT = "Tandral by the Tandral Developers"
# The goodbye screen's first three rows, from column 2, in green.
MAKER = ["Tandral %s by the Tandral developers" % project_version(),
         "Free software under the MIT licence", "The sysop's manual: man tandral"]


class LocalMode(unittest.TestCase):
    def setUp(self):
        self.visit = Visit(drop_lines=False)

    def tearDown(self):
        self.visit.close()

    def test_intro_menu_instructions_and_quit(self):
        v = self.visit
        v.start(args=[v.config, "LOCAL"], port=None)
        con = v.console
        modes_before = terminal_modes(con.slave)
        con.wait_for("- Any Key -", row=22)
        self.assertEqual(con.column_of("- Any Key -", 22), 34)
        self.assertEqual(con.column_of(CREDIT, 19), (80 - len(CREDIT)) // 2)
        con.send("x")
        con.wait_for("Instructions")
        self.assertFalse(con.shows("- Any Key -"))
        con.send("i")
        con.wait_for("- Any Key -", row=22)
        con.send(" ")
        con.wait_for("Instructions")
        con.send("q")
        con.wait_for("Returning To Local", row=5)
        self.assertEqual(con.column_of("Returning To Local", 5), 2)
        self.assertTrue(con.row(1).startswith(" Tandral"))
        self.assertEqual(v.wait_exit(), 0)
        con.wait_for("Returning you to DOS")
        # The terminal is handed back as it was found: modes and the whole scroll region.
        self.assertEqual(terminal_modes(con.slave), modes_before)
        self.assertIn(b"\x1b[r", con.raw[-200:])


    def test_local_play_takes_the_settings_of_the_named_configuration(self):
        v = self.visit
        v.write_config(v.drop_path, hands=5, makeup=0)
        v.start(args=[v.config, "LOCAL"], port=None)
        con = v.console
        con.pass_intro()
        con.send("p")
        con.wait_for("SysOp", row=5)
        con.wait_for(" 48", row=15)
        self.assertEqual(con.row(13)[16:19], " 4 ")  # hands left today after the first of five
        con.send("d")
        con.wait_for("Another Hand? (Y/N)", row=18)
        con.send("n")
        con.wait_for("SysOp", row=10)
        con.send("x")
        con.wait_for("Returning To Local", row=5)
        self.assertEqual(v.wait_exit(), 0)
        self.assertIn(b'"SysOp",', v.file("player.dat"))


class DoorSysVisit(unittest.TestCase):
    def setUp(self):
        self.visit = Visit()

    def tearDown(self):
        self.visit.close()

    def test_caller_gets_colour_and_the_drop_file_is_written_back(self):
        v = self.visit
        before = v.read_drop()
        v.start()
        caller = v.caller
        caller.wait_for("- Any Key -", row=22)
        self.assertIn(b"\x1b[6n", caller.raw)
        # The credit line in magenta on black: an ANSI caller with colour.
        at = caller.column_of(CREDIT, 19)
        self.assertEqual(caller.cell(19, at).fg, "magenta")
        caller.send("x")
        caller.wait_for("Instructions")
        caller.send("Q")
        caller.wait_for("Returning To The Card Table", row=5)
        for row, line in enumerate(MAKER, start=1):
            self.assertEqual(caller.row(row).rstrip(), " " + line)
            self.assertEqual({caller.cell(row, c).fg for c in range(2, 2 + len(line))}, {"green"})
        self.assertEqual(caller.row(4).strip(), "")
        self.assertEqual(v.wait_exit(), 0)
        after = v.read_drop().split(b"\r\n")
        lines = before.split(b"\r\n")
        self.assertEqual(len(after), len(lines))
        self.assertIn(int(after[18]), (44, 45))
        for number, (old, new) in enumerate(zip(lines, after), start=1):
            if number != 19:
                self.assertEqual(old, new, "line %d" % number)

    def test_terminal_that_never_answers_keeps_the_drop_files_setting(self):
        v = self.visit
        v.start(answer_dsr=False)
        caller = v.caller
        caller.wait_for("- Any Key -", timeout=20)
        # DOOR.SYS says nothing of ANSI, so the door's own text comes without positioning or
        # colour (the picture files go out as they are).
        after_detection = caller.raw.split(b"\x1b[6n")[-1]
        self.assertIsNone(re.search(rb"\x1b\[\d*;?\d*[fH]", after_detection))
        self.assertIn(b"- Any Key -", after_detection)
        self.assertNotIn(b"\x1b[1;34;40m- Any Key -", after_detection)
        caller.send("x")
        caller.wait_for("Instructions")
        caller.send("q")
        self.assertEqual(v.wait_exit(20), 0)


class NativeStdioDoor(unittest.TestCase):
    def setUp(self):
        lines = list(DOOR_SYS_LINES)
        lines[0] = "COM0:"
        self.visit = Visit(drop_lines=lines)

    def tearDown(self):
        self.visit.close()

    def test_whole_game_on_standard_io_and_hang_up(self):
        v = self.visit
        before = v.read_drop()
        v.start(port="stdio")
        caller = v.caller
        caller.pass_intro()
        # Nothing of the sysop's console reaches the caller.
        self.assertNotIn(b"\x1b[1;23r", caller.raw)
        self.assertNotIn(b"HOME=Help", caller.raw)
        hung_up = time.monotonic()
        caller.hang_up()
        self.assertEqual(v.wait_exit(10), 0)
        self.assertLess(time.monotonic() - hung_up, 1.5)
        self.assertNotEqual(v.read_drop(), b"")
        self.assertEqual(v.read_drop().split(b"\r\n")[0], before.split(b"\r\n")[0])


class StartupFailures(unittest.TestCase):
    def setUp(self):
        self.visit = Visit()

    def tearDown(self):
        self.visit.close()

    def screen_after_exit(self, args):
        v = self.visit
        v.start(args=args, port=None)
        self.assertEqual(v.wait_exit(20), 0)
        return v.console.text()

    def test_no_configuration_path(self):
        screen = self.screen_after_exit([])
        self.assertIn("No Configuration file has been specified!", screen)
        self.assertIn("#", screen)

    def test_unknown_drop_file_name(self):
        self.visit.write_config("/bbs/EXITINFO.BBS")
        screen = self.screen_after_exit([self.visit.config])
        self.assertIn("Configuration error!  You must specify the path to one of the", screen)
        self.assertIn("DORINFOx.DEF, SFDOORS.DAT, CHAIN.TXT, GTUSER.BBS or TRIBBS.SYS", screen)

    def test_missing_door_sys(self):
        os.remove(self.visit.drop_path)
        screen = self.screen_after_exit([self.visit.config])
        self.assertIn("File not found  Aborting", screen)
        log = self.visit.file("HINJO.ERR").decode()
        self.assertRegex(log, r"^Hinjo: ERROR #  53  in Line 30  ON \d\d-\d\d-\d{4} AT "
                              r"\d\d:\d\d:\d\d\r\nHinjo: cannot open .*/DOOR.SYS: No such "
                              r"file or directory ON .*\r\n$")


if __name__ == "__main__":
    unittest.main()
