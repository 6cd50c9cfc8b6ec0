"""A caller who hangs up while the door holds a message on the screen ("Invalid Move", a pause
of its own) is noticed at once, not when the pause is over: within a board's patience of a
quarter of a second the door has told the sysop, written the drop file back and ended with exit
code 0, on a pseudo-terminal, a socket pair and a telnet socket over TCP."""

import datetime
import os
import signal
import socket
import subprocess
import time
import unittest

from harness import BIN, DOOR_SYS_LINES, Terminal, Visit, deal_file, winnable_deal

PATIENCE = 0.25  # then a board sends SIGKILL

# The drop file says 045 minutes left; the door writes the number back without the zero.
DROP_LINES = list(DOOR_SYS_LINES)
DROP_LINES[18] = "045"


class HangupDuringAMessage(unittest.TestCase):
    def setUp(self):
        self.visit = Visit(drop_lines=DROP_LINES, hands=1, makeup=0)
        today = datetime.date.today().strftime("%m-%d-%Y")
        with open(os.path.join(self.visit.dir, "player.dat"), "wb") as f:
            f.write(b"%s\r\n 0 \r\n" % today.encode())
        with open(os.path.join(self.visit.dir, "1.crd"), "wb") as f:
            f.write(deal_file(winnable_deal()))

    def tearDown(self):
        self.visit.close()

    def start_on_socket(self, telnet):
        """The door with the caller at the far end of an inherited socket (descriptor 3) and the
        sysop's console on a pseudo-terminal."""
        v = self.visit
        if telnet:
            with socket.create_server(("127.0.0.1", 0)) as server:
                near = socket.create_connection(server.getsockname())
                far, _ = server.accept()
        else:
            near, far = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        v.caller = Terminal(fd=near.detach(), telnet=telnet)
        v.console = Terminal(answer_dsr=False, encoding="utf-8")
        v.caller.partners.append(v.console)
        v.console.partners.append(v.caller)
        environment = dict(os.environ, TERM="ansi", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                           HINJO_PORT=("telnet:3" if telnet else "fd:3"))
        environment.pop("HINJO_CHARSET", None)
        door_end = far.detach()
        v.process = subprocess.Popen(
            [os.path.join(BIN, "tandral"), v.config], cwd=v.dir, env=environment,
            stdin=v.console.slave, stdout=v.console.slave, stderr=subprocess.PIPE,
            start_new_session=True, pass_fds=(3,),
            preexec_fn=lambda: os.dup2(door_end, 3))
        os.close(door_end)

    def hang_up_and_wait(self):
        """Hangs up; SIGKILL at PATIENCE, as a board does, if the door is still there."""
        v = self.visit
        v.caller.hang_up()
        started = time.monotonic()
        while v.process.poll() is None and time.monotonic() - started < PATIENCE:
            v.console.pump(0.005)
        v.process.send_signal(signal.SIGKILL)
        return v.process.wait()

    def hang_up_during_invalid_move(self):
        caller = self.visit.caller
        caller.pass_intro()
        caller.send("p")
        caller.wait_for(" 48", row=15)
        caller.send(" ")  # the ace on pile 1 has nothing to go on
        caller.wait_for("Invalid Move", row=18)
        self.assertEqual(self.hang_up_and_wait(), 0)
        self.visit.console.wait_for("Carrier lost ... Loading The Card Table", row=10)
        drop = self.visit.read_drop().split(b"\r\n")
        self.assertIn(drop[18], (b"44", b"45"))
        self.assertEqual(drop[:18], [line.encode() for line in DROP_LINES[:18]])

    def test_on_a_pty(self):
        self.visit.start()
        self.hang_up_during_invalid_move()

    def test_on_a_socket_pair(self):
        self.start_on_socket(telnet=False)
        self.hang_up_during_invalid_move()

    def test_on_a_telnet_socket(self):
        self.start_on_socket(telnet=True)
        self.hang_up_during_invalid_move()


if __name__ == "__main__":
    unittest.main()
