"""Each recipe of the sysop guide, run the way its board runs a door: the entry as the guide
gives it, the board's drop file, the board's way of handing over the caller and of ending the
door. The caller plays a hand that scores, then the board ends the visit at the score screen;
the door must end by itself at the board's first step, with exit code 0, the player file holding
the hand, and the drop file as the board expects it. Where a board converts the door's output
(Synchronet, ENiGMA½), a caller on a UTF-8 terminal and one on a CP437 terminal each play
behind the board's conversion and see the cards' suits and the arrow in their columns."""

import json
import os
import subprocess
import signal
import socket
import time
import tomllib
import unittest

from boards import (ALIAS, ENIGMA_STDIO_CHUNK, MINUTES, REAL_NAME, BoardVisit, door32_lines,
                    enigma_encoding, expand, fields, recipe, steps, synchronet_translation,
                    tcp_pair, wwiv_door_sys, wwiv_drop_files)
from guide import DOOR_FOLDER

# The signals Synchronet starts its doors with ignored.
SYNCHRONET_IGNORED = (signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGPIPE,
                      signal.SIGALRM)
SYNCHRONET_ID = "Synchronet BBS for Linux  Version 3.22a"
SYNCHRONET_UMASK = 0o077
# The latest the board closed the passthru socket after the caller dropped.
SYNCHRONET_SOCKET_CLOSE = 1.002
IAC = 0xFF
# What WWIV keeps of a chain's command line.
WWIV_FILENAME_FIELD = 79


class BoardRecipes(unittest.TestCase):
    def setUp(self):
        self.board = BoardVisit()

    def tearDown(self):
        self.board.close()

    def check_visit_kept(self, code):
        b = self.board
        self.assertEqual(code, 0, b.error_log())
        self.assertEqual(b.player_record(), b'"%s","%s",10,1' % (REAL_NAME.encode(), b.today))
        self.assertEqual(b.error_log(), b"")

    def check_ended(self, seconds=5, drop_unchanged=True):
        """The door ends by itself within the time, the hand kept; a DOOR32.SYS is left as the
        board wrote it."""
        code = self.board.ended_within(seconds)
        self.assertIsNotNone(code, "the door did not notice that the caller left")
        self.check_visit_kept(code)
        if drop_unchanged:
            with open(self.board.drop, "rb") as f:
                self.assertEqual(f.read(), self.board.drop_bytes)

    # Synchronet

    def synchronet_entry(self, io):
        name = "synchronet-" + io
        entry = fields(recipe(name, "entry"))
        for field, value in (("Native Executable", "Yes"),
                             ("BBS Drop File Type", "Mystic DOOR32.SYS"),
                             ("Place Drop File In", "Node Directory"),
                             ("Translate Character Set", "Yes"), ("Use Real Names", "Yes"),
                             ("Lowercase Filename", "No"), ("Use Shell or New Context", "No"),
                             ("Multiple Concurrent Users", "Yes")):
            self.assertEqual(entry[field], value, field)
        b = self.board
        node = b.mapped("/sbbs/node1/")
        # The configuration per node, made by the guide's command from the edited tandral.cfg.
        b.write_config("edited by the sysop")
        subprocess.run(["bash", "-euc", b.mapped(steps("node-configs"))], check=True)
        b.visit.config = os.path.join(b.door, "node1.cfg")
        with open(b.visit.config, "rb") as f:
            self.assertEqual(f.read().split(b"\r\n")[0].decode(),
                             b.mapped(recipe(name, "cfg").strip()))
        argv = b.mapped(expand(entry["Command Line"], {"%#": 1, "%n": node})).split()
        env = {"SBBSCTRL": b.mapped("/sbbs/ctrl/"), "SBBSDATA": b.mapped("/sbbs/data/"),
               "SBBSEXEC": b.mapped("/sbbs/exec/"), "SBBSNODE": node, "SBBSNNUM": "1",
               "DSZLOG": node + "PROTOCOL.LOG", "TERM": "pc3", "DAY": " 23"}
        return entry, argv, b.mapped(entry["Start-up Directory"]), env

    def check_synchronet_clean_up(self, entry, cwd):
        """The entry's clean-up command, run in the start-up directory after the visit, writes
        the bulletins with the caller in the top ten."""
        b = self.board
        subprocess.run(b.mapped(expand(entry["Clean-up Command Line"], {"%#": 1})).split(),
                       cwd=cwd, check=True, capture_output=True, timeout=30)
        with open(os.path.join(b.door, "tandbull.txt"), "rb") as f:
            self.assertIn(REAL_NAME.encode(), f.read())

    def test_synchronet_entries_have_codes_of_their_own(self):
        codes = [fields(recipe("synchronet-" + io, "entry"))["Internal Code"]
                 for io in ("stdio", "socket")]
        self.assertEqual(len(set(codes)), 2, codes)
        self.assertTrue(all(len(code) <= 8 for code in codes), codes)

    def synchronet_standard_io(self, caller_encoding):
        entry, argv, cwd, env = self.synchronet_entry("stdio")
        self.assertEqual(entry["I/O Method"], "Standard")
        self.assertNotIn("Echo Keyboard Input", entry)  # asked on Windows only
        b = self.board
        b.write_drop("/sbbs/node1/", "DOOR32.SYS", door32_lines(0, -1, SYNCHRONET_ID), b"\n")
        caller = b.pty_caller(encoding=caller_encoding, board=synchronet_translation)
        b.start(argv, cwd, stdio=caller.slave, ignore=SYNCHRONET_IGNORED, session=True,
                controlling=True, env=env, umask=SYNCHRONET_UMASK)
        b.play_a_hand()
        # Hang-up: SIGHUP to the door's process, SIGTERM 5 s later, SIGKILL 5 s after that.
        os.kill(b.process.pid, signal.SIGHUP)
        self.check_ended()
        # Nothing of the sysop's console reached the caller.
        self.assertNotIn(b"HOME=Help", caller.raw)
        self.check_synchronet_clean_up(entry, cwd)

    def test_synchronet_standard_io_cp437_caller(self):
        self.synchronet_standard_io("cp437")

    def test_synchronet_standard_io_utf8_caller(self):
        self.synchronet_standard_io("utf-8")

    def synchronet_socket_io(self, caller_encoding):
        entry, argv, cwd, env = self.synchronet_entry("socket")
        self.assertEqual(entry["I/O Method"], "Socket")
        b = self.board
        board_end, door_end = tcp_pair()
        b.write_drop("/sbbs/node1/", "DOOR32.SYS", door32_lines(2, 15, SYNCHRONET_ID), b"\n")
        caller = b.socket_caller(board_end, encoding=caller_encoding,
                                 board=synchronet_translation)
        b.start(argv, cwd, inherit={15: door_end.detach()}, ignore=SYNCHRONET_IGNORED, env=env,
                umask=SYNCHRONET_UMASK)
        b.play_a_hand()
        # The caller drops; the board closes the passthru socket up to a second later, and
        # only waits. Until then the door has nothing to end on.
        caller.pump(SYNCHRONET_SOCKET_CLOSE)
        self.assertIsNone(b.process.poll())
        caller.hang_up()
        self.check_ended()
        # The board handles telnet: the door sent none of its own.
        self.assertNotIn(IAC, caller.raw)
        self.check_synchronet_clean_up(entry, cwd)

    def test_synchronet_socket_io_cp437_caller(self):
        self.synchronet_socket_io("cp437")

    def test_synchronet_socket_io_utf8_caller(self):
        self.synchronet_socket_io("utf-8")

    # ENiGMA½

    def test_enigma_entries_pasted_together_keep_both(self):
        entries = json.loads("{%s, %s}" % (recipe("enigma-stdio", "entry"),
                                          recipe("enigma-socket", "entry")))
        self.assertEqual(len(entries), 2, list(entries))
        submits = [json.loads(recipe("enigma-" + mode, "submit")) for mode in ("stdio", "socket")]
        self.assertEqual({s["action"] for s in submits}, {"@menu:" + key for key in entries})
        self.assertEqual(len({s["value"]["command"] for s in submits}), 2, submits)
        # Each mode with the encoding that shows right through it.
        encodings = {e["config"]["io"]: e["config"]["encoding"] for e in entries.values()}
        self.assertEqual(encodings, {"stdio": "cp437", "socket": "utf8"})

    def enigma_entry(self, mode):
        entries = json.loads("{%s}" % recipe("enigma-" + mode, "entry"))
        (key, entry), = entries.items()
        submit = json.loads(recipe("enigma-" + mode, "submit"))
        self.assertEqual(submit["action"], "@menu:" + key)
        config = entry["config"]
        self.assertEqual(entry["module"], "abracadabra")
        self.assertEqual(config["io"], mode)
        self.assertEqual(config["dropFileType"], "DOOR32")
        b = self.board
        b.write_config(recipe("enigma-" + mode, "cfg"))
        drop_folder = b.folder(b.board + "/drop/node1")
        b.write_drop(drop_folder, "door32.sys", door32_lines(2, -1, "ENiGMA-BBS", minutes=546),
                     b"\r\n")
        return config, drop_folder

    def play_until_enigma_hangs_up(self, stand_ins=False):
        """A hand; then the caller leaves and the board kills the door's pseudo-terminal (SIGHUP)
        and, once the door has ended, deletes the drop file."""
        b = self.board
        b.play_a_hand(stand_ins)
        os.kill(b.process.pid, signal.SIGHUP)
        self.check_ended()
        os.remove(b.drop)

    def enigma_stdio_mode(self, caller_encoding):
        config, drop_folder = self.enigma_entry("stdio")
        b = self.board
        tokens = {"{dropFileDir}": drop_folder, "{node}": 1}
        argv = [b.mapped(config["cmd"])] + [b.mapped(expand(a, tokens)) for a in config["args"]]
        caller = b.pty_caller(encoding=caller_encoding,
                              board=enigma_encoding(config["encoding"], ENIGMA_STDIO_CHUNK))
        b.start(argv, b.mapped(config["cwd"]), stdio=caller.slave, session=True,
                controlling=True, env={"TERM": "xterm"})
        # With cp437 the board takes the suits' and the arrow's bytes for controls, which a
        # UTF-8 terminal drops: the door shows their letters.
        self.play_until_enigma_hangs_up(stand_ins=caller_encoding == "utf-8")

    def test_enigma_stdio_mode_cp437_caller(self):
        self.enigma_stdio_mode("cp437")

    def test_enigma_stdio_mode_utf8_caller(self):
        self.enigma_stdio_mode("utf-8")

    def enigma_socket_mode_connects_back(self, caller_encoding):
        config, drop_folder = self.enigma_entry("socket")
        b = self.board
        b.install_launcher(os.path.basename(config["cmd"]))
        server = socket.create_server(("", 0))
        self.addCleanup(server.close)
        tokens = {"{srvPort}": server.getsockname()[1], "{dropFileDir}": drop_folder,
                  "{node}": 1}
        argv = [b.mapped(config["cmd"])] + [expand(a, tokens) for a in config["args"]]
        # The door runs under the board's pseudo-terminal, which carries nothing in this mode.
        pty_side = b.pty_caller(modes=None)
        b.start(argv, b.mapped(config["cwd"]), stdio=pty_side.slave, session=True,
                controlling=True, env={"TERM": "xterm"})
        server.settimeout(10)
        connection, _ = server.accept()
        caller = b.socket_caller(connection, encoding=caller_encoding,
                                 board=enigma_encoding(config["encoding"]))
        caller.partners.append(pty_side)
        self.play_until_enigma_hangs_up()

    def test_enigma_socket_mode_cp437_caller(self):
        self.enigma_socket_mode_connects_back("cp437")

    def test_enigma_socket_mode_utf8_caller(self):
        self.enigma_socket_mode_connects_back("utf-8")

    # Mystic

    def test_mystic_door32_on_its_pseudo_terminal(self):
        entry = fields(recipe("mystic", "entry"))
        self.assertEqual(entry["Command"], "D3")
        b = self.board
        b.write_config(recipe("mystic", "cfg"))
        temp = b.mapped("/mystic/temp1")
        b.write_drop(temp, "door32.sys", door32_lines(2, 0, "Mystic 1.10"), b"\n")
        caller = b.pty_caller()
        command = b.mapped(expand(entry["Data"], {"%P": temp, "%3": 1}))
        # The door runs through /bin/sh on the terminal that Mystic relays, which is not its
        # controlling terminal.
        b.start(["/bin/sh", "-c", command], b.board, stdio=caller.slave, session=True)
        b.play_a_hand()
        caller.hang_up()  # the relay ends
        self.check_ended()

    # WWIV

    def test_wwiv_filename_fits_its_field(self):
        """The chain's command, as the guide gives it and with a door folder of a realistic
        length, fits the 79 characters that WWIV keeps, its tokens expanded by the board."""
        filename = fields(recipe("wwiv", "entry"))["Filename"]
        self.assertLessEqual(len(filename), WWIV_FILENAME_FIELD, filename)
        # The guide promises room for a door folder of up to 65 characters.
        folder = "/home/wwiv-sysop/bbs/wwiv/doors/games/card-games/tandral-1.2/door"
        self.assertEqual(len(folder), 65)
        self.assertLessEqual(len(filename.replace(DOOR_FOLDER, folder)), WWIV_FILENAME_FIELD)

    def test_wwiv_door32_socket_mode_raw_telnet_socket(self):
        entry = fields(recipe("wwiv", "entry"))
        self.assertEqual(entry["Exec Mode"], "DOOR32 (Socket)")
        self.assertEqual(entry["Launch From"], "BBS Root Directory")
        b = self.board
        b.install_launcher(os.path.basename(entry["Filename"].split()[0]))
        b.write_config(recipe("wwiv", "cfg"))
        temp = b.folder(b.board + "/wwiv/e/1/temp")
        lines = wwiv_door_sys()
        b.write_drop(temp, "door.sys", lines, b"\n")
        wwiv_drop_files(temp)  # every launch writes all
        # wwivd's listening socket is fd 3 in the door, the caller's socket 4.
        listening = socket.create_server(("127.0.0.1", 0))
        self.addCleanup(listening.close)
        board_end, door_end = tcp_pair()
        caller = b.socket_caller(board_end, telnet=True)
        command = b.mapped(expand(entry["Filename"], {"%I": temp + "/", "%H": 4, "%N": 1}))
        b.start(["/bin/bash", "-c", command], b.board,
                inherit={3: os.dup(listening.fileno()), 4: door_end.detach()})
        # A telnet client: it answers the door's negotiation, ends a line with CR NUL and may
        # send a command between keys.
        caller.wait_raw(b"\x1b[6n")
        caller.send(b"\xff\xfd\x01\xff\xfd\x03")
        caller.wait_for("- Any Key -", row=22)
        caller.send(b"\xff\xf1x")
        caller.wait_for("Instructions")
        caller.send(b"p\xff\xfb\x1f\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0")
        caller.wait_for(" 48", row=15)
        caller.send(b"\r\x00 ")
        caller.wait_for(" 10", row=9)
        caller.send("d")
        caller.wait_for(REAL_NAME, row=10)
        caller.wait_for("- Any Key -", row=23)
        self.assertIn(b"\xff\xfb\x01", caller.raw)  # the door asked for character mode
        # The door holds none of the board's descriptors: the board's port is the board's.
        fds = "/proc/%d/fd" % b.process.pid
        held = {fd: os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)}
        self.assertNotIn("socket:[%d]" % os.fstat(listening.fileno()).st_ino, held.values())
        self.assertIn("4", held)
        # WWIV does not watch the line in this mode: the caller's connection just ends.
        caller.hang_up()
        self.check_ended(drop_unchanged=False)
        with open(b.drop, "rb") as f:
            written = f.read()
        self.assertNotIn(b"\r", written)
        after = written.split(b"\n")
        self.assertEqual(len(after), len(lines) + 1)
        for number, (old, new) in enumerate(zip(lines, after), start=1):
            if number not in (17, 19):  # the last call's date goes back as MM-DD-YY
                self.assertEqual(new, old.encode(), "line %d" % number)
        self.assertIn(int(after[18]), (MINUTES, MINUTES - 1))

    # Maximus NG

    def test_maximus_door32_session_socket_and_sigterm(self):
        option = tomllib.loads(recipe("maximus", "entry"))["option"][0]
        self.assertEqual(option["command"], "xtern_door32")
        b = self.board
        b.write_config(recipe("maximus", "cfg"))
        node = b.folder(b.board + "/max/temp/node%02x" % 1)
        b.write_drop(node, "door32.sys", door32_lines(2, 5, "Maximus NG", emulation="ANSI"),
                     b"\n")
        board_end, door_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        caller = b.socket_caller(board_end, telnet=True)
        command = b.mapped(expand(option["arguments"], {"%n": node}))
        b.start(["/bin/sh", "-c", command], b.board, inherit={5: door_end.detach()})
        b.play_a_hand()
        # Carrier lost: SIGTERM, and SIGKILL 250 ms later.
        os.kill(b.process.pid, signal.SIGTERM)
        code = b.ended_within(0.25)
        if code is None:
            b.process.kill()
            code = b.process.wait()
        self.check_visit_kept(code)
        with open(b.drop, "rb") as f:
            self.assertEqual(f.read(), b.drop_bytes)

    # Talisman

    def test_talisman_script_on_standard_io(self):
        item = tomllib.loads(recipe("talisman", "entry"))["menuitem"][0]
        self.assertEqual(item["command"], "RUNDOOR")
        b = self.board
        b.install_launcher(os.path.basename(item["data"]),
                           {"/opt/talisman": b.mapped("/opt/talisman")})
        b.write_config(recipe("talisman", "cfg"))
        b.write_drop("/opt/talisman/temp/1", "door32.sys", door32_lines(2, 9, "Talisman"),
                     b"\r\n")
        caller = b.pty_caller()
        b.start([b.mapped(item["data"]), "1"], b.board, stdio=caller.slave, session=True,
                controlling=True)
        b.play_a_hand()
        caller.hang_up()
        self.check_ended()

    # ViSiON/3

    def test_vision3_socket_pair_on_descriptor_3(self):
        entry = json.loads(recipe("vision3", "entry"))
        self.assertEqual(entry["io_mode"], "SOCKET")
        self.assertEqual(entry["dropfile_location"], "node")
        self.assertFalse(entry["use_shell"])
        b = self.board
        b.install_launcher(os.path.basename(entry["commands"][0]))
        b.write_config(recipe("vision3", "cfg"))
        node = b.mapped("/tmp/vision3_node1")
        b.write_drop(node, "DOOR32.SYS", door32_lines(0, 0, "ViSiON/3"), b"\r\n")
        board_end, door_end = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        caller = b.socket_caller(board_end)
        argv = [b.mapped(expand(part, {"{NODEDIR}": node, "{NODE}": 1}))
                for part in entry["commands"]]
        b.start(argv, b.mapped(entry["working_directory"]), inherit={3: door_end.detach()},
                env={"DOOR_SOCKET_FD": "3"})
        b.play_a_hand()
        caller.hang_up()
        self.check_ended()


if __name__ == "__main__":
    unittest.main()
