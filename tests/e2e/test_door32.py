"""DOOR32.SYS visits that name the caller's link themselves, with no HINJO_PORT: a socket
inherited under the number on line 2 (in the format's CR LF form and in the lower-case LF form
of today's boards, with line 1 saying 0 as some boards write it for a socket), and -1 for the
caller on standard I/O."""

import os
import socket
import unittest

from boards import REAL_NAME, BoardVisit, door32_lines

CONSOLE_REGION = b"\x1b[1;23r"


class Door32Visits(unittest.TestCase):
    def setUp(self):
        self.board = BoardVisit()

    def tearDown(self):
        self.board.close()

    def check_status_line(self, console, node, minutes):
        console.wait_for("HOME=Help", row=25)
        top, bottom = console.row(24), console.row(25)
        self.assertRegex(top, r"^%d ?\(38400\) %s " % (node, REAL_NAME))
        self.assertIn(int(bottom[69:74]), (minutes, minutes - 1), bottom)

    def visit_over_socket(self, name, end, comm, node, minutes):
        b = self.board
        b.write_config(os.path.join(b.door, "DOOR32.SYS"))
        board_end, door_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        number = 9
        b.write_drop(b.door, name, door32_lines(comm, number, "Test BBS", minutes=minutes,
                                                node=node), end)
        caller = b.socket_caller(board_end, telnet=True)
        console = b.console()
        b.start([os.path.join(b.door, "tandral"), b.visit.config], b.door, stdio=console.slave,
                inherit={number: door_end.detach()}, session=True)
        b.play_a_hand()
        self.check_status_line(console, node, minutes)
        caller.send("x")
        caller.wait_for("Returning To The Card Table", row=5)
        self.assertEqual(b.ended_within(10), 0)
        self.assertEqual(b.player_record(), b'"%s","%s",10,1' % (REAL_NAME.encode(), b.today))
        with open(b.drop, "rb") as f:
            self.assertEqual(f.read(), b.drop_bytes)
        self.assertEqual(b.error_log(), b"")

    def test_socket_on_line_2_in_the_formats_own_form(self):
        self.visit_over_socket("DOOR32.SYS", b"\r\n", 2, 3, 45)

    def test_socket_on_line_2_lower_case_lf_and_line_1_saying_local(self):
        self.visit_over_socket("door32.sys", b"\n", 0, 12, 30)

    def test_handle_minus_one_is_the_caller_on_standard_io(self):
        b = self.board
        b.write_config(os.path.join(b.door, "door32.sys"))
        b.write_drop(b.door, "DOOR32.SYS", door32_lines(0, -1, "Test BBS"), b"\n")
        caller = b.pty_caller()
        b.start([os.path.join(b.door, "tandral"), b.visit.config], b.door, stdio=caller.slave,
                session=True, controlling=True)
        caller.pass_intro()
        caller.send("q")
        caller.wait_for("Returning To The Card Table", row=5)
        self.assertEqual(b.ended_within(10), 0)
        # The caller's terminal is no sysop's console.
        self.assertNotIn(CONSOLE_REGION, caller.raw)
        self.assertNotIn(b"HOME=Help", caller.raw)
        with open(b.drop, "rb") as f:
            self.assertEqual(f.read(), b.drop_bytes)


if __name__ == "__main__":
    unittest.main()
