#!/usr/bin/env python3
"""Writes the drop-file fixtures of this folder: one visit of the caller John Smith, node 1,
in each of the eleven formats, plus the PCBoard side files (PCBOARD.DAT and the user file USERS).

The files are committed; run this script again only to change them. Text files end their lines
in CR LF; the binary files are little-endian."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def text(name, lines):
    write(name, "".join(line + "\r\n" for line in lines).encode("cp437"))


def field(value, width, pad=b" "):
    data = value.encode("cp437") if isinstance(value, str) else value
    assert len(data) <= width, value
    return data + pad * (width - len(data))


class Record:
    """A fixed-length record filled field by field at its offsets."""

    def __init__(self, length):
        self.data = bytearray(length)

    def text(self, offset, width, value, pad=b" "):
        self.data[offset:offset + width] = field(value, width, pad)

    def int16(self, offset, value):
        self.data[offset:offset + 2] = struct.pack("<h", value)

    def uint16(self, offset, value):
        self.data[offset:offset + 2] = struct.pack("<H", value)

    def int32(self, offset, value):
        self.data[offset:offset + 4] = struct.pack("<i", value)

    def byte(self, offset, value):
        self.data[offset] = value


def pcboard_sys():
    r = Record(128)
    r.text(0, 2, "-1")       # display on
    r.text(2, 2, " 0")       # printer off
    r.text(4, 2, "-1")       # page bell on
    r.text(6, 2, " 0")       # caller alarm off
    r.text(8, 1, " ")        # no exit request
    r.text(9, 2, "-1")       # error-corrected connection
    r.text(11, 1, "Y")       # graphics
    r.text(12, 1, "N")       # node chat
    r.text(13, 5, "38400")   # port speed
    r.text(18, 5, "14400")   # connect speed
    r.int16(23, 2)           # user record number
    r.text(25, 15, "JOHN")
    r.text(40, 12, "SECRET")
    r.int16(52, 9 * 60 + 45)  # logon 09:45
    r.int16(54, 15)          # minutes used
    r.text(56, 5, "09:45")
    r.int16(61, 90)          # time allowed
    r.int16(63, 300)         # download allowance in kilobytes
    r.byte(65, 0)            # conference 0
    r.text(66, 14, "")
    r.text(80, 4, "")        # default language
    r.text(84, 25, "JOHN SMITH")
    r.int16(109, 60)         # minutes left
    r.byte(111, 1)           # node
    r.text(112, 13, "")
    r.text(125, 1, "1")      # COM1
    return bytes(r.data)


def user_record(name, city, level):
    r = Record(400)
    r.text(0, 25, name)
    r.text(25, 24, city)
    r.text(49, 12, "SECRET")
    r.text(61, 13, "217-555-0199")
    r.text(74, 13, "217-555-0101")
    r.text(87, 6, "951220")   # last call, YYMMDD
    r.text(93, 5, "10:15")
    r.text(98, 1, "N")        # expert mode
    r.text(99, 1, "Z")        # protocol
    r.byte(100, 0)
    r.text(101, 6, "951215")  # last new-files scan
    r.byte(107, level)
    r.int16(108, 42)          # times on
    r.byte(110, 24)           # page length
    r.int16(111, 12)          # uploads
    r.int16(113, 34)          # downloads
    r.text(123, 30, "Likes cards")
    r.text(153, 30, "")
    r.int16(183, 20)          # minutes used earlier today
    r.text(185, 6, "950321")  # subscription expiry
    return bytes(r.data)


def users_file():
    return (user_record("SYSOP", "SPRINGFIELD, IL", 110) +
            user_record("JOHN SMITH", "SPRINGFIELD, IL", 100) +
            user_record("MARY JONES", "DECATUR, IL", 20))


def users_sys():
    r = Record(285)
    r.int16(0, 1500)          # version
    r.byte(39, 0)
    r.text(40, 26, "JOHN SMITH", b"\0")
    r.text(66, 25, "SPRINGFIELD, IL", b"\0")
    r.text(91, 13, "SECRET", b"\0")
    r.text(104, 14, "217-555-0199")
    r.text(118, 14, "217-555-0101")
    r.text(134, 6, "09:45 ")
    r.byte(140, 0)            # not expert
    r.text(141, 1, "Z")
    r.int16(145, 100)         # security level
    r.int16(147, 42)
    r.byte(149, 24)
    r.int16(150, 12)
    r.int16(152, 34)
    r.int32(154, 153600)      # bytes downloaded today
    r.text(158, 31, "Likes cards", b"\0")
    r.int16(220, 20)          # minutes used earlier today
    r.uint16(222, 34778)      # 21 March 1995
    r.int16(224, 0)
    r.int16(226, 7)
    r.int32(228, 100000)
    r.int32(232, 200000)
    r.byte(236, 3)
    r.int16(250, 9)
    r.int16(254, 7)           # messages left
    r.text(258, 1, "1")       # has an alias
    r.text(259, 26, "Johnny", b"\0")
    return bytes(r.data)


def pcboard_dat():
    lines = ["*** PCBoard Version 15.22 data file ***"]
    lines += [f"setting {n}" for n in range(2, 29)]
    lines.append("USERS")          # line 29: the user file, beside the door
    lines += [f"setting {n}" for n in range(30, 78)]
    lines.append("0")              # line 78: exit to DOS after each caller
    lines += [f"setting {n}" for n in range(79, 131)]
    return lines


DOOR_SYS = [
    "COM1:", "14400", "8", "1", "38400", "Y", "N", "Y", "Y", "John Smith",
    "Springfield, IL", "217-555-0101", "217-555-0199", "SECRET", "100", "42", "12/20/95",
    "3600", "60", "GR", "24", "N", "1,2,3", "1", "12/31/99", "17", "Z", "12", "34", "150",
    "9999", "04/01/70", "/bbs/main/", "/bbs/gen/", "Joe Sysop", "Johnny", "01:00", "Y", "Y",
    "Y", "7", "0", "12/15/95", "09:45", "21:10", "999", "3", "1024", "2048",
    "Likes cards", "5", "7",
]

CALLINFO_BBS = [
    "John Smith", "3", "Springfield, IL", "100", "60", "COLOR", "SECRET", "17", "15", "1",
    "09:45 12-21-95", "1,2", "3", "9999", "150", "0", "217-555-0101", "12/20/95 10:15", "N",
    "Z", "12/15/95", "42", "24", "0", "12", "34", "8N1", "REMOTE", "COM1", "04/01/70", "38400",
    "0", "MNP/V42bis", "Normal", "1", "0",
]

CHAIN_TXT = [
    "17", "Johnny", "John Smith", "", "25", "M", "1234.50", "12/20/95", "80", "24", "100",
    "0", "0", "1", "0", "3600", "/bbs/gfiles/", "/bbs/data/", "NODE1.LOG", "14400", "1",
    "Tandral Test BBS", "0", "35100", "600", "1024", "12", "2048", "34",
]

DORINFO1_DEF = [
    "Tandral Test BBS", "JOE", "SYSOP", "COM1", "38400 BAUD,N,8,1", "0", "JOHN", "SMITH",
    "Springfield, IL", "1", " 100", " 60", "-1",
]

SFDOORS_DAT = [
    "17", "John Smith", "SECRET", "John", "14400", "1", "60", "3600", "/bbs/sf/", "TRUE",
    "100", "12", "34", "90", "35100", "10", "FALSE", "FALSE", "FALSE", "0", "TRUE", "FALSE",
    "", "1", "0", "3", "9999", "150", "1024", "2048", "217-555-0101", "Springfield, IL",
]

USERINFO_DAT = [
    "John Smith", "14400", "8N1", "Y", "Y", "09:45 12-21-95", "1", "60", "/bbs/", "0", "100",
    "N", "24", "Z", "Johnny", "COM1", "12", "34", "12/15/95",
]

GTUSER_BBS = ["Z John Smith 1 38400,14400 ANSI 12-20-95 60 45 09:45"]

TRIBBS_SYS = [
    "17", "John Smith", "SECRET", "100", "N", "Y", "60", "217-555-0101", "Springfield, IL",
    "04/01/70", "1", "1", "14400", "38400", "N", "Y", "Tandral Test BBS", "Joe Sysop",
]

# A local visit: the handle names no descriptor.
DOOR32_SYS = ["0", "-2", "38400", "Tandral Test BBS", "17", "John Smith", "Johnny", "100", "60",
              "1", "1"]


def main():
    for lines, count in ((DOOR_SYS, 52), (CALLINFO_BBS, 36), (CHAIN_TXT, 29),
                         (DORINFO1_DEF, 13), (SFDOORS_DAT, 32), (USERINFO_DAT, 19),
                         (TRIBBS_SYS, 18), (DOOR32_SYS, 11), (pcboard_dat(), 130)):
        assert len(lines) == count, (lines[0], len(lines))
    write("PCBOARD.SYS", pcboard_sys())
    write("USERS", users_file())
    write("USERS.SYS", users_sys())
    text("PCBOARD.DAT", pcboard_dat())
    text("DOOR.SYS", DOOR_SYS)
    text("CALLINFO.BBS", CALLINFO_BBS)
    text("CHAIN.TXT", CHAIN_TXT)
    text("DORINFO1.DEF", DORINFO1_DEF)
    text("SFDOORS.DAT", SFDOORS_DAT)
    text("USERINFO.DAT", USERINFO_DAT)
    text("GTUSER.BBS", GTUSER_BBS)
    text("TRIBBS.SYS", TRIBBS_SYS)
    text("DOOR32.SYS", DOOR32_SYS)


if __name__ == "__main__":
    main()
