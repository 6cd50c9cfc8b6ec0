"""Runs the real programs in a temporary directory, with the caller on a pseudo-terminal.

The caller's screen is read through pyte, a terminal emulator that is not ours, taught the two
habits of BBS terminals: a full clear homes the cursor, and ESC[s / ESC[u save and restore it.
Beside it, the same bytes reach a plain pyte screen, a VT100-family terminal without those
habits (as xterm and most of today's terminals), so a test can see that both show the same.
"""

import codecs
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import tempfile
import termios
import time
import tty

import pyte

BIN = os.environ.get("TANDRAL_BIN", os.path.join(os.path.dirname(__file__), "../../build"))
ART = os.environ.get("TANDRAL_ART", os.path.join(os.path.dirname(__file__), "../../art"))
SOURCE = os.path.dirname(os.path.abspath(ART))


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        return re.search(r"project\(\w+ VERSION ([\d.]+)", f.read()).group(1)


# The glyphs an ANSI-BBS terminal shows for the low codes that are not controls to it.
GLYPHS = {code: glyph for code, glyph in zip(
    range(1, 32), "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640"
    "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190"
    "\u221f\u2194\u25b2\u25bc") if code not in (7, 8, 9, 10, 12, 13, 27)}


class BbsScreen(pyte.Screen):
    """An ANSI-BBS terminal: answers the cursor-position request when asked to."""

    def __init__(self, columns=80, lines=25, answer=None):
        super().__init__(columns, lines)
        self.answer = answer
        self.answer_dsr = True

    def erase_in_display(self, how=0, *args, **kwargs):
        super().erase_in_display(how, *args, **kwargs)
        if how == 2:
            self.cursor_position()

    def write_process_input(self, data):
        if self.answer_dsr and self.answer:
            self.answer(data.encode("ascii"))


    def save_cursor_csi(self, *args, **kwargs):
        self.save_cursor()

    def restore_cursor_csi(self, *args, **kwargs):
        self.restore_cursor()


class BbsStream(pyte.Stream):
    csi = dict(pyte.Stream.csi, s="save_cursor_csi", u="restore_cursor_csi")


class TelnetCommands:
    """Takes telnet commands out of a byte stream, as a telnet client does before its screen;
    a command split over two reads is kept whole."""

    IAC, SB, SE = 255, 250, 240

    def __init__(self):
        self.state = "data"
        self.seen = []  # the commands taken out, as bytes

    def strip(self, data):
        out = bytearray()
        for b in data:
            if self.state == "data":
                if b == self.IAC:
                    self.state, self.command = "iac", bytearray([b])
                else:
                    out.append(b)
                continue
            self.command.append(b)
            if self.state == "iac":
                if b == self.IAC:
                    out.append(b)
                    self.state = "data"
                elif 251 <= b <= 254:
                    self.state = "option"
                elif b == self.SB:
                    self.state = "sub"
                else:
                    self.end_command()
            elif self.state == "option":
                self.end_command()
            elif self.state == "sub" and b == self.IAC:
                self.state = "sub-iac"
            elif self.state == "sub-iac":
                if b == self.SE:
                    self.end_command()
                else:
                    self.state = "sub"
        return bytes(out)

    def end_command(self):
        self.seen.append(bytes(self.command))
        self.state = "data"


class Terminal:
    """The master side of a pseudo-terminal, with a screen that shows what arrived."""

    def __init__(self, answer_dsr=True, encoding="cp437", fd=None, telnet=False, board=None):
        """With `fd` the caller's end is that descriptor (a socket) instead of a new
        pseudo-terminal's master; with `telnet` the door's telnet commands are taken out before
        the screen sees the bytes (raw keeps them). `board` stands for a board between the door
        and the caller: a function of the door's bytes giving what the board sends on (raw holds
        what arrives after it)."""
        self.encoding = encoding
        self.board = board
        self.decoder = codecs.getincrementaldecoder(encoding)(errors="replace")
        self.glyphs = GLYPHS if encoding == "cp437" else {}
        if fd is None:
            self.master, self.slave = pty.openpty()
            tty.setraw(self.slave)
            self.slave_name = os.ttyname(self.slave)
        else:
            self.master, self.slave, self.slave_name = fd, None, None
        self.telnet = TelnetCommands() if telnet else None
        self.screen = BbsScreen(answer=self.send)
        self.screen.answer_dsr = answer_dsr
        self.stream = BbsStream(self.screen)
        self.vt100 = pyte.Screen(80, 25)
        self.vt100_stream = pyte.Stream(self.vt100)
        self.raw = b""
        self.closed = False
        self.partners = []

    def send(self, data):
        if isinstance(data, str):
            data = data.encode(self.encoding)
        os.write(self.master, data)

    def pump(self, seconds=0.05):
        """Reads what has arrived within the given time, on this terminal and its partners
        (a terminal that nobody reads would stall the door's writes)."""
        end = time.monotonic() + seconds
        while True:
            terminals = [t for t in [self] + self.partners if not t.closed]
            left = end - time.monotonic()
            if left <= 0:
                return
            if not terminals:
                time.sleep(left)
                return
            ready, _, _ = select.select([t.master for t in terminals], [], [], left)
            if not ready:
                return
            for t in terminals:
                if t.master in ready:
                    t.read_available()

    def read_available(self):
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return
        if self.board:
            data = self.board(data)
        self.raw += data
        if self.telnet:
            data = self.telnet.strip(data)
        self.feed(self.decoder.decode(data).translate(self.glyphs))

    def feed(self, text):
        """Shows text on both screens, as if it had arrived."""
        self.stream.feed(text)
        self.vt100_stream.feed(text)

    def vt100_text(self):
        return "\n".join("%2d|%s" % (i + 1, line) for i, line in enumerate(self.vt100.display))

    def wait_for(self, text, timeout=10, row=None):
        """Pumps until the text shows on the screen (on a given 1-based row, if named)."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.shows(text, row):
                return True
            self.pump(0.05)
        raise AssertionError("%r never showed; screen:\n%s" % (text, self.text()))

    def pass_intro(self):
        """Answers the intro's any-key pause and waits for the menu."""
        self.wait_for("- Any Key -", row=22)
        self.send("x")
        self.wait_for("Instructions")

    def wait_raw(self, data, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if data in self.raw:
                return True
            self.pump(0.05)
        raise AssertionError("%r never arrived; got %r" % (data, self.raw[-400:]))

    def shows(self, text, row=None):
        rows = [self.row(row)] if row else self.screen.display
        return any(text in line for line in rows)

    def row(self, number):
        return self.screen.display[number - 1]

    def column_of(self, text, row):
        at = self.row(row).find(text)
        return at + 1 if at >= 0 else 0

    def cell(self, row, column):
        return self.screen.buffer[row - 1][column - 1]

    def text(self):
        return "\n".join("%2d|%s" % (i + 1, line) for i, line in enumerate(self.screen.display))

    def hang_up(self):
        os.close(self.master)
        self.closed = True

    def close(self):
        if not self.closed:
            os.close(self.master)
            self.closed = True
        if self.slave is None:
            return
        try:
            os.close(self.slave)
        except OSError:
            pass


DOOR_SYS_LINES = [
    "COM1:", "38400", "8", "3", "38400", "Y", "N", "Y", "Y", "Ada Lovelace", "London, UK",
    "555-0100", "555-0101", "SECRET", "110", "42", "12-20-95", "2700", "45", "GR", "24", "N",
    "1,2,3", "1", "12/31/99", "17", "Z", "3", "9", "0", "1024", "12/10/15", "C:\\PCB\\MAIN",
    "C:\\PCB\\GEN", "Grace Hopper", "Countess", "02:00", "Y", "Y", "Y", "7", "0", "12/19/95",
    "09:30", "08:15", "10", "0", "120", "450", "Mathematician", "4", "11",
]


SPADE, HEART, DIAMOND, CLUB = range(4)


def card(rank, suit):
    """rank 0 is the two, 12 the ace."""
    return rank * 4 + suit + 1


def winnable_deal():
    """Aces first, one on each pile; then three rows of each suit. Rows of spades, hearts and
    diamonds rise from pile 1 to pile 4 and are discarded left to right; rows of clubs fall and
    are discarded right to left, so that the ace of clubs on pile 4 shows for the last three."""
    rows = [[card(12, s) for s in (SPADE, HEART, DIAMOND, CLUB)]]
    for suit in (SPADE, HEART, DIAMOND):
        for first in (0, 4, 8):
            rows.append([card(first + i, suit) for i in range(4)])
    for first in (8, 4, 0):
        rows.append([card(first + 3 - i, CLUB) for i in range(4)])
    values = [v for row in rows for v in row]
    assert sorted(values) == list(range(1, 53))
    return values


def deal_file(values):
    return b"".join(b" %d \r\n" % v for v in values)


class Visit:
    """A door directory in a temporary folder, with tandinit's files, the art and a config."""

    def __init__(self, drop_name="DOOR.SYS", drop_lines=None, hands=3, makeup=2):
        self.dir = tempfile.mkdtemp(prefix="tandral-e2e-")
        for name in os.listdir(ART):
            shutil.copy(os.path.join(ART, name), self.dir)
        subprocess.run([os.path.join(BIN, "tandinit")], cwd=self.dir, check=True)
        self.drop_path = os.path.join(self.dir, drop_name)
        if drop_lines is None:
            drop_lines = DOOR_SYS_LINES
        if drop_lines is not False:
            self.write_drop(drop_lines)
        self.config = os.path.join(self.dir, "tandral.cfg")
        self.write_config(self.drop_path, hands, makeup)
        self.process = None
        self.caller = None
        self.console = None

    def write_drop(self, lines):
        with open(self.drop_path, "wb") as f:
            f.write(b"".join(line.encode("cp437") + b"\r\n" for line in lines))

    def write_config(self, drop, hands=3, makeup=2, extra=None):
        lines = [drop, "The Card Table", "Grace", "Hopper"] + (extra or []) + [
            "0", "tandbull.ans", "tandbull.txt", str(hands), str(makeup)]
        with open(self.config, "wb") as f:
            f.write(b"".join(l.encode() + b"\r\n" for l in lines))

    def read_drop(self):
        with open(self.drop_path, "rb") as f:
            return f.read()

    def file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def start(self, args=None, port="caller", answer_dsr=True, console=True, env=None,
              encoding="cp437", inherited=(), bin_dir=BIN, board=None):
        """Starts tandral (from bin_dir). port: "caller" (HINJO_PORT names the caller's
        terminal), "option" (the command line does, with --port=), "stdio" (the caller's
        terminal is the door's standard I/O), or None (not set). encoding: what the caller's
        terminal speaks; board: a board's conversion between the door and the caller (see
        Terminal). The signals named in inherited reach the door ignored and blocked, as some
        boards start doors."""
        environment = dict(os.environ)
        environment.pop("HINJO_PORT", None)
        environment.pop("HINJO_CHARSET", None)
        environment["TERM"] = "ansi"
        environment["LANG"] = "C.UTF-8"
        environment["LC_ALL"] = "C.UTF-8"
        environment.update(env or {})
        self.caller = Terminal(answer_dsr, encoding, board=board) if port else None
        if console and port != "stdio":
            self.console = Terminal(answer_dsr=False, encoding="utf-8")
            stdin = stdout = self.console.slave
        elif port == "stdio":
            stdin = stdout = self.caller.slave
        else:
            stdin = stdout = subprocess.DEVNULL
        if self.caller and self.console:
            self.caller.partners.append(self.console)
            self.console.partners.append(self.caller)
        if port == "caller":
            environment["HINJO_PORT"] = self.caller.slave_name
        elif port == "stdio":
            environment["HINJO_PORT"] = "stdio"
        if args is None:
            args = [self.config]
        if port == "option":
            args = args + ["--port=" + self.caller.slave_name]
        self.process = subprocess.Popen(
            [os.path.join(bin_dir, "tandral")] + args, cwd=self.dir, env=environment,
            stdin=stdin, stdout=stdout, stderr=subprocess.PIPE, start_new_session=True,
            preexec_fn=inherit(inherited) if inherited else None)
        return self

    def pump(self, seconds=0.05):
        terminal = self.caller or self.console
        if terminal:
            terminal.pump(seconds)

    def wait_exit(self, timeout=15):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            code = self.process.poll()
            if code is not None:
                self.pump(0.1)
                return code
            self.pump(0.05)
        self.process.kill()
        raise AssertionError("tandral did not end within %s s" % timeout)

    def stop(self):
        """Ends the program if it still runs and closes its terminals."""
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        for t in (self.caller, self.console):
            if t:
                t.close()
        if self.process and self.process.stderr:
            self.process.stderr.close()

    def close(self):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def inherit(signals):
    """What a board leaves its door with: the signals ignored and blocked."""
    def prepare():
        for number in signals:
            signal.signal(number, signal.SIG_IGN)
        signal.pthread_sigmask(signal.SIG_BLOCK, signals)
    return prepare


def terminal_modes(fd):
    return termios.tcgetattr(fd)
