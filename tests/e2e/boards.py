"""Today's Linux boards as a door meets them: each board's drop file as that board writes it, its
way of handing over the caller and its way of ending the door. The door entries come from the
sysop guide (doc/sysop_guide.md), so a test runs exactly what the guide tells a sysop to paste.
"""

import codecs
import datetime
import fcntl
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import time

from guide import DOOR_FOLDER, marked_block, steps
from harness import BIN, GLYPHS, SOURCE, Terminal, Visit, deal_file, winnable_deal

LAUNCHERS = os.path.join(SOURCE, "doc", "launchers")

REAL_NAME = "Ada Lovelace"
ALIAS = "Countess"
MINUTES = 45


def recipe(name, part):
    """The text of the guide's fenced block marked `<!-- recipe: name part -->`."""
    return marked_block("recipe", "%s %s" % (name, part))


def moved(text, door, board):
    """A path or command of the guide with the door's folder and the boards' trees moved into a
    test's folders."""
    text = text.replace(DOOR_FOLDER, door)
    return re.sub(r"(?<![\w.])/(sbbs|mystic|opt/talisman|tmp/vision3)", board + r"/\1", text)


def fields(text):
    """A field list of the guide: a name, two or more blanks, the value."""
    pairs = [re.split(r"\s{2,}", line.strip(), maxsplit=1) for line in text.splitlines()
             if line.strip()]
    return {name: value for name, value in pairs}


def expand(text, tokens):
    for token, value in tokens.items():
        text = text.replace(token, str(value))
    return text


def door32_lines(comm, handle, bbs_id, minutes=MINUTES, emulation="1", node=1):
    return [str(comm), str(handle), "38400", bbs_id, "7", REAL_NAME, ALIAS, "50", str(minutes),
            emulation, str(node)]


def wwiv_drop_files(folder, minutes=MINUTES):
    """What WWIV writes beside DOOR.SYS at every launch: DOOR32.SYS (`0` and the socket 4,
    seconds on line 9, LF), DORINFO1.DEF with CR LF, CHAIN.TXT and CALLINFO.BBS with both
    kinds of line end."""
    door32 = door32_lines(0, 4, "WWIV", minutes=minutes * 60)
    dorinfo = ["The Card Table", "SysOp", "", "COM0", "38400 BAUD,N,8,1", "1", "Ada",
               "Lovelace", "London", "1", "50", str(minutes)]
    chain = ["7", ALIAS, REAL_NAME, "", "36", "F", "0", "12/20/25", "80", "25", "50", "0",
             "0", "1", "0", str(minutes * 60), "/home/wwiv/gfiles/", "/home/wwiv/data/"]
    callinfo = [ALIAS, "3", "London", "50", str(minutes), "COLOR", "X", "7", "0", "0"]
    files = {"door32.sys": encoded(door32, b"\n"), "dorinfo1.def": encoded(dorinfo, b"\r\n")}
    for name, lines in (("chain.txt", chain), ("callinfo.bbs", callinfo)):
        files[name] = b"".join(line.encode() + (b"\r\n" if number % 2 else b"\n")
                               for number, line in enumerate(lines))
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def wwiv_door_sys(minutes=MINUTES):
    """WWIV's 52 lines: the handle on line 10, the real name on line 13 and X on line 14."""
    return [
        "COM0:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", REAL_NAME, "London",
        "555-0100", REAL_NAME, "X", "50", "12", "12/20/25", str(minutes * 60), str(minutes), "GR",
        "25", "N", "1", "1", "12/31/99", "7", "Z", "0", "0", "0", "9999", "12/10/15",
        "/home/wwiv/", "/home/wwiv/gfiles/", "SysOp", ALIAS, "00:00", "Y", "Y", "Y", "7", "0",
        "12/19/25", "09:30", "08:15", "999", "0", "0", "0", "", "0", "0",
    ]


def encoded(lines, end):
    return b"".join(line.encode("cp437") + end for line in lines)


def cooked(fd, rows=25, columns=80):
    """A terminal as Synchronet leaves it for a standard-I/O door: cooked, echo, icrnl onlcr,
    istrip; sized like the caller's screen."""
    iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(fd)
    iflag |= termios.ICRNL | termios.ISTRIP | termios.IXON
    oflag |= termios.OPOST | termios.ONLCR
    lflag |= termios.ECHO | termios.ECHOE | termios.ECHOK | termios.ICANON | termios.ISIG
    lflag |= termios.IEXTEN
    cc[termios.VMIN], cc[termios.VTIME] = 1, 0
    termios.tcsetattr(fd, termios.TCSANOW, [iflag, oflag, cflag, lflag, ispeed, ospeed, cc])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


# How today's boards pass a door's output on to a caller (see the sysop guide's board sections),
# each as a function of the caller's encoding that gives the board's conversion, or None where
# the board passes the bytes as they are.

def synchronet_translation(caller):
    """Synchronet's "Translate Character Set" (Yes, its default), on both I/O methods: for a
    UTF-8 caller every byte of the door's output that is no control becomes its CP437
    character, the low codes (suits, arrows) as their glyphs; a CP437 caller gets the bytes."""
    if caller != "utf-8":
        return None
    return lambda data: data.decode("cp437").translate(GLYPHS).encode("utf-8")


ENIGMA_STDIO_CHUNK = 4096


def enigma_encoding(encoding, chunk=None):
    """ENiGMA½'s conversion, the same in stdio and socket mode: the door's output decoded with
    the entry's `encoding` (with cp437 the low codes stay controls), then encoded for the
    caller's terminal, UTF-8 or CP437 ("?" for what CP437's high half lacks, the suits
    among them). With `chunk` (stdio mode, which reads the pseudo-terminal about 4 KB at a
    time) every piece of that size is decoded on its own, so a character split between two
    pieces is lost; socket mode's larger pieces are taken as one stream."""
    def for_caller(caller):
        if chunk:
            def convert(data):
                pieces = [data[at:at + chunk] for at in range(0, len(data), chunk)]
                return b"".join(piece.decode(encoding, errors="replace")
                                .encode(caller, errors="replace") for piece in pieces)
            return convert
        decoder = codecs.getincrementaldecoder(encoding)(errors="replace")
        return lambda data: decoder.decode(data).encode(caller, errors="replace")
    return for_caller


def pass_through(caller):
    return None


STAND_INS = str.maketrans("\u2665\u2666\u2663\u2660\u2193\u25ba\u25c4", "HDCSv><")


def with_stand_ins(screen):
    """A screen as a path that drops the low codes should show it: the suits' letters, a plain
    arrow."""
    return screen.translate(STAND_INS)


def shown(terminal):
    """The caller's screen, row by row, by the terminal's habits: a UTF-8 caller's is a
    VT100-family terminal (no home on a full clear), a CP437 caller's an ANSI-BBS terminal."""
    screen = terminal.vt100 if terminal.encoding == "utf-8" else terminal.screen
    return list(screen.display)


# The first deal of deal_a_winnable_day: an ace on each pile, the arrow over the first.
ARROW_ROW = 3
PILE_COLUMNS = (47, 55, 63, 71)
ACES = "\u2660\u2665\u2666\u2663"


def check_first_deal(terminal, stand_ins=False):
    """The four aces with their suits in both corners, and the arrow, in their columns, beside
    the panel's box lines and the banner's blocks."""
    rows = shown(terminal)
    suits = with_stand_ins(ACES) if stand_ins else ACES
    arrow = with_stand_ins("\u2193") if stand_ins else "\u2193"
    cells = [rows[ARROW_ROW - 1][PILE_COLUMNS[0] - 1], rows[0][:3], rows[5][:2]]
    expected = [arrow, "\u2584" * 3, "\u250c\u2500"]
    for column, suit in zip(PILE_COLUMNS, suits):
        cells.append(rows[3][column - 3] + rows[3][column + 1] + rows[5][column - 3])
        expected.append("A" + suit * 2)
    if cells != expected:
        raise AssertionError("%r instead of %r:\n%s" % (cells, expected, "\n".join(rows)))


def deal_a_winnable_day(folder):
    """A player file of today's month and the first deal one that scores, in the door's
    folder."""
    today = datetime.date.today().strftime("%m-%d-%Y").encode()
    with open(os.path.join(folder, "player.dat"), "wb") as f:
        f.write(b"%s\r\n 0 \r\n" % today)
    with open(os.path.join(folder, "1.crd"), "wb") as f:
        f.write(deal_file(winnable_deal()))
    return today


def tcp_pair():
    """Two ends of a loopback TCP connection."""
    with socket.create_server(("127.0.0.1", 0)) as server:
        near = socket.create_connection(server.getsockname())
        far, _ = server.accept()
    return near, far


class BoardVisit:
    """The door's folder (with tandinit's files, the art, a deal that scores and the door's
    program) beside a folder that stands for the board's own tree."""

    def __init__(self):
        self.visit = Visit(drop_lines=False, hands=1, makeup=0)
        self.door = self.visit.dir
        self.board = tempfile.mkdtemp(prefix="board-")
        for program in ("tandral", "rankbul"):
            os.symlink(os.path.abspath(os.path.join(BIN, program)),
                       os.path.join(self.door, program))
        self.today = deal_a_winnable_day(self.door)
        self.process = None
        self.session = False
        self.caller = None
        self.terminals = []
        self.drop = None
        self.drop_bytes = None

    # The board's tree and the guide's paths.

    def mapped(self, text):
        return moved(text, self.door, self.board)

    def folder(self, path):
        path = self.mapped(path)
        os.makedirs(path, exist_ok=True)
        return path

    def write_config(self, line1, name="tandral.cfg"):
        self.visit.config = os.path.join(self.door, name)
        self.visit.write_config(self.mapped(line1.strip()), hands=1, makeup=0)

    def write_drop(self, folder, name, lines, end):
        self.drop = os.path.join(self.folder(folder), name)
        self.drop_bytes = encoded(lines, end)
        with open(self.drop, "wb") as f:
            f.write(self.drop_bytes)
        return self.drop

    def install_launcher(self, name, replace=None):
        with open(os.path.join(LAUNCHERS, name)) as f:
            text = f.read()
        for old, new in (replace or {}).items():
            self.assert_in(old, text)
            text = text.replace(old, new)
        path = os.path.join(self.door, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
        return path

    @staticmethod
    def assert_in(part, whole):
        if part not in whole:
            raise AssertionError("%r not in %r" % (part, whole))

    # The caller's side.

    def pty_caller(self, modes=cooked, encoding="cp437", board=pass_through):
        """The caller on the door's pseudo-terminal, speaking `encoding`, behind the board's
        conversion for that encoding."""
        self.caller = Terminal(encoding=encoding, board=board(encoding))
        if modes:
            modes(self.caller.slave)
        self.terminals.append(self.caller)
        return self.caller

    def socket_caller(self, near, telnet=False, encoding="cp437", board=pass_through):
        """The caller at the far end of a socket, which the terminal then owns."""
        self.caller = Terminal(fd=near.detach(), telnet=telnet, encoding=encoding,
                               board=board(encoding))
        self.terminals.append(self.caller)
        return self.caller

    def console(self):
        """A terminal on the door's standard I/O that nobody watches but that is read, so that
        the door's local screen never stalls."""
        console = Terminal(answer_dsr=False, encoding="utf-8")
        self.terminals.append(console)
        self.caller.partners.append(console)
        return console

    # Starting the door as the board does.

    def start(self, argv, cwd, stdio=None, inherit=None, ignore=(), session=False,
              controlling=False, env=None, umask=None):
        """argv run in cwd.
        stdio: a descriptor for 0 and 1 (the door's standard I/O), or None for /dev/null.
        inherit: {number in the door: a descriptor handed over, closed here}.
        ignore: the signals the door inherits as ignored.
        session: a session of its own (with the terminal on 0 as its controlling terminal when
        `controlling`); otherwise the board's process group.
        umask: the file-mode mask the board sets for what it runs."""
        inherit = dict(inherit or {})
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.board}
        environment.update(env or {})

        def in_child():
            if umask is not None:
                os.umask(umask)
            for signum in ignore:
                signal.signal(signum, signal.SIG_IGN)
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            # Out of the way first, so that no number handed over is one still to be moved.
            aside = {number: ours if number == ours else fcntl.fcntl(ours, fcntl.F_DUPFD, 100)
                     for number, ours in inherit.items()}
            for number, ours in aside.items():
                if number == ours:
                    os.set_inheritable(number, True)
                else:
                    os.dup2(ours, number)

        # The numbers the door gets must exist here for the child to keep them; a number not
        # in use here is held by a stand-in until the child has its own.
        stand_ins = []
        for number in inherit:
            try:
                fcntl.fcntl(number, fcntl.F_GETFD)
            except OSError:
                stand_in = os.open(os.devnull, os.O_RDONLY)
                if stand_in != number:
                    os.dup2(stand_in, number)
                    os.close(stand_in)
                stand_ins.append(number)
        self.session = session
        stdio = subprocess.DEVNULL if stdio is None else stdio
        try:
            self.process = subprocess.Popen(
                argv, cwd=cwd, env=environment, stdin=stdio, stdout=stdio,
                stderr=subprocess.PIPE, pass_fds=tuple(inherit), start_new_session=session,
                restore_signals=False, preexec_fn=in_child)
        finally:
            for fd in stand_ins + list(inherit.values()):
                os.close(fd)
        return self.process

    # The visit: intro, menu, one hand that scores, the score screen.

    def play_a_hand(self, stand_ins=False):
        caller = self.caller
        caller.pass_intro()
        caller.send("p")
        caller.wait_for(" 48", row=15)
        caller.pump(0.2)
        check_first_deal(caller, stand_ins)
        caller.send("\r ")  # deals the second row; the two of spades goes for 10 points
        caller.wait_for(" 10", row=9)
        caller.send("d")
        caller.wait_for(REAL_NAME, row=10)
        caller.wait_for("- Any Key -", row=23)

    def ended_within(self, seconds):
        """The door's exit code when it ends within the time, else None."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            code = self.process.poll()
            if code is not None:
                self.caller.pump(0.05)
                return code
            self.caller.pump(0.02)
        return None

    def player_record(self):
        with open(os.path.join(self.door, "player.dat"), "rb") as f:
            return f.read().split(b"\r\n")[2]

    def error_log(self):
        path = os.path.join(self.door, "HINJO.ERR")
        return open(path, "rb").read() if os.path.exists(path) else b""

    def close(self):
        if self.process and self.process.poll() is None:
            if self.session:
                os.killpg(self.process.pid, signal.SIGKILL)
            else:
                self.process.kill()
            self.process.wait()
        if self.process and self.process.stderr:
            self.process.stderr.close()
        for terminal in self.terminals:
            terminal.close()
        self.visit.close()
        shutil.rmtree(self.board, ignore_errors=True)
