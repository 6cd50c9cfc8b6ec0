#!/usr/bin/env python3
"""Writes Tandral's picture files and sample configuration into the folder of this script.

    python3 art/make_art.py

The pictures are CP437 with colour (SGR) sequences only, CR LF line ends, no SAUCE record, no
Ctrl-Z, at most 79 columns and 20 lines: the door pauses for a key after its 21st line, and
the game writes its own texts into the rows and columns each picture leaves blank.
"""

import os
import sys

WIDTH = 79

# Colours of the PC text screen.
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK_GREY, LIGHT_BLUE, LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE = range(8, 16)

# The scheme of every screen: a green felt frame, gold titles, red and white suits.
FELT, FELT_LIGHT = GREEN, LIGHT_GREEN
TITLE, TITLE_DARK = YELLOW, BROWN
LABEL, LEADER = LIGHT_CYAN, CYAN
TEXT, KEY = GREY, YELLOW

# CP437 bytes.
HEART, DIAMOND, CLUB, SPADE = 3, 4, 5, 6
LIGHT, MEDIUM = 176, 177
FULL, LOWER, UPPER = 219, 220, 223
H, V = 196, 179                     # single lines
TL, TR, BL, BR = 218, 191, 192, 217
LT, RT = 195, 180
DH = 205                            # double line
DOT = 250

SUIT_COLOUR = {HEART: LIGHT_RED, DIAMOND: LIGHT_RED, CLUB: WHITE, SPADE: WHITE}

# ANSI colour numbers of the PC colours 0..7.
ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def Length(text):
    return len(text.encode("cp437")) if isinstance(text, str) else len(text)


class Canvas:
    """Rows of cells (byte, foreground, background); row and column numbers start at 1."""

    def __init__(self, rows):
        self.rows = rows
        self.cells = [[(32, GREY, BLACK) for _ in range(WIDTH)] for _ in range(rows)]

    def put(self, row, col, text, fg=GREY, bg=BLACK):
        """text: str (CP437 characters) or a list of byte values."""
        data = text.encode("cp437") if isinstance(text, str) else bytes(text)
        for i, byte in enumerate(data):
            c = col + i
            if not 1 <= c <= WIDTH or not 1 <= row <= self.rows:
                raise ValueError("outside the picture: row %d column %d" % (row, c))
            self.cells[row - 1][c - 1] = (byte, fg, bg)

    def byte(self, row, col, value, fg=GREY, bg=BLACK):
        self.put(row, col, [value], fg, bg)

    def centre(self, row, parts, left=1, right=WIDTH):
        """Writes (text, fg[, bg]) parts centred between two columns."""
        length = sum(Length(part[0]) for part in parts)
        return self.spans(row, left + (right - left + 1 - length) // 2, parts)

    def spans(self, row, col, parts):
        """Writes (text, fg[, bg]) parts one after another; returns the next column."""
        for part in parts:
            text, fg = part[0], part[1]
            bg = part[2] if len(part) > 2 else BLACK
            self.put(row, col, text, fg, bg)
            col += Length(text)
        return col

    def hline(self, row, col, length, value, fg, bg=BLACK):
        self.put(row, col, [value] * length, fg, bg)

    def encode(self):
        out = bytearray()
        for row in self.cells:
            end = len(row)
            while end and row[end - 1][0] == 32 and row[end - 1][2] == BLACK:
                end -= 1
            current = None
            for byte, fg, bg in row[:end]:
                blank = byte == 32
                if current is None or (bg != current[1]) or (not blank and fg != current[0]):
                    out += Sgr(fg, bg)
                    current = (fg, bg)
                out.append(byte)
            if current is not None and current != (GREY, BLACK):
                out += b"\x1b[0m"
            out += b"\r\n"
        if not out.endswith(b"\x1b[0m\r\n"):
            out[-2:-2] = b"\x1b[0m"
        return bytes(out)


def Sgr(fg, bg):
    parts = ["0"]
    if fg >= 8:
        parts.append("1")
    parts.append(str(30 + ANSI[fg & 7]))
    if bg:
        parts.append(str(40 + ANSI[bg]))
    return ("\x1b[" + ";".join(parts) + "m").encode("ascii")


# --- the big letters ---------------------------------------------------------------------------
# Each letter is 8 pixels wide and 10 high; two pixel rows share a text row (half blocks).

FONT = {
    "T": ["########", "########", "...##...", "...##...", "...##...",
          "...##...", "...##...", "...##...", "...##...", "...##..."],
    "A": ["..####..", ".######.", "###..###", "##....##", "##....##",
          "########", "########", "##....##", "##....##", "##....##"],
    "N": ["##....##", "###...##", "####..##", "####..##", "##.##.##",
          "##.##.##", "##..####", "##..####", "##...###", "##....##"],
    "D": ["######..", "#######.", "##...###", "##....##", "##....##",
          "##....##", "##....##", "##...###", "#######.", "######.."],
    "R": ["######..", "#######.", "##...###", "##....##", "##...###",
          "#######.", "######..", "##.###..", "##..###.", "##...###"],
    "L": ["##......", "##......", "##......", "##......", "##......",
          "##......", "##......", "##......", "########", "########"],
}

# Pixel-row colours of the letters: gold above, brown below, with a red shadow.
LOGO_COLOURS = [YELLOW] * 5 + [BROWN] * 5
SHADOW = RED


def LogoPixels(word, gap=2):
    height = len(next(iter(FONT.values())))
    width = sum(len(FONT[ch][0]) for ch in word) + gap * (len(word) - 1) + 1
    pixels = [[None] * width for _ in range(height + 1)]
    x = 0
    for ch in word:
        glyph = FONT[ch]
        for y, line in enumerate(glyph):
            for dx, mark in enumerate(line):
                if mark == "#":
                    pixels[y][x + dx] = LOGO_COLOURS[y]
        x += len(glyph[0]) + gap
    # A drop shadow one pixel down and one column right.
    for y in range(height - 1, -1, -1):
        for x in range(width - 2, -1, -1):
            if pixels[y][x] is not None and pixels[y][x] != SHADOW and pixels[y + 1][x + 1] is None:
                pixels[y + 1][x + 1] = SHADOW
    return pixels


def HalfBlockCell(top, bottom):
    """The CP437 byte and colours that show two stacked pixels in one text cell."""
    if top is None and bottom is None:
        return 32, GREY, BLACK
    if top == bottom:
        return FULL, top, BLACK
    if bottom is None:
        return UPPER, top, BLACK
    if top is None:
        return LOWER, bottom, BLACK
    if top < 8:
        return LOWER, bottom, top
    return UPPER, top, bottom & 7


def DrawLogo(canvas, row, word="TANDRAL"):
    pixels = LogoPixels(word)
    if len(pixels) % 2:
        pixels.append([None] * len(pixels[0]))
    width = len(pixels[0])
    col = 1 + (WIDTH - width) // 2
    for pair in range(len(pixels) // 2):
        for x in range(width):
            byte, fg, bg = HalfBlockCell(pixels[2 * pair][x], pixels[2 * pair + 1][x])
            if byte != 32:
                canvas.byte(row + pair, col + x, byte, fg, bg)
    return len(pixels) // 2


# --- pieces shared by the screens ------------------------------------------------------------

def SuitText(suits, sep=" "):
    parts = []
    for i, suit in enumerate(suits):
        if i:
            parts.append((sep, GREY))
        parts.append(([suit], SUIT_COLOUR[suit]))
    return parts


def FeltFrame(canvas, top, bottom, left=1, right=WIDTH):
    """A shaded frame: a solid outer edge of green felt with a lighter shade inside it."""
    inner = right - left - 1
    canvas.put(top, left, [LOWER] * (right - left + 1), FELT)
    canvas.put(bottom, left, [UPPER] * (right - left + 1), FELT)
    for row in range(top + 1, bottom):
        canvas.byte(row, left, FULL, FELT)
        canvas.byte(row, left + 1, MEDIUM, FELT)
        canvas.byte(row, right - 1, MEDIUM, FELT)
        canvas.byte(row, right, FULL, FELT)
    canvas.put(top + 1, left + 2, [LIGHT] * (inner - 2), FELT)
    canvas.put(bottom - 1, left + 2, [LIGHT] * (inner - 2), FELT)


def HeaderBar(canvas, row, parts, left=1, right=WIDTH):
    """A three-row title plate: felt above and below, the title on black between."""
    canvas.put(row, left, [LOWER] * (right - left + 1), FELT)
    canvas.put(row + 1, left, [FULL, MEDIUM], FELT)
    canvas.put(row + 1, right - 1, [MEDIUM, FULL], FELT)
    canvas.put(row + 2, left, [UPPER] * (right - left + 1), FELT)
    canvas.centre(row + 1, parts, left + 2, right - 2)


def Pile(canvas, row, col, cards):
    """Cards stacked as on the board: each one a row lower, drawn whole over the one below."""
    for i, (face, suit) in enumerate(cards):
        CardFace(canvas, row + i, col, face, suit)


def CardFace(canvas, row, col, face, suit):
    """A card as the game draws it: three lines of five on light grey."""
    pad = "  " if face == "10" else "   "
    colour = RED if SUIT_COLOUR[suit] == LIGHT_RED else BLACK
    text = face.encode() + pad.encode() + bytes([suit]) + b"  " + bytes([suit]) + b"  " + \
        bytes([suit]) + pad.encode() + face.encode()
    for line in range(3):
        canvas.put(row + line, col, list(text[5 * line:5 * line + 5]), colour, GREY)


def Rule(canvas, row, left, right, fg=FELT, centre_parts=None):
    canvas.hline(row, left, right - left + 1, H, fg)
    if centre_parts:
        canvas.centre(row, centre_parts, left, right)


def KeyCap(letter):
    return [(" ", KEY, BLUE), (letter, KEY, BLUE), (" ", KEY, BLUE)]


def ChoiceBox(canvas, top, choices, left, right, title=None):
    """The menu's choices, (key, words, suit) each, every second row in a box from row `top`;
    a title in the box's top line when given."""
    canvas.put(top, left, [TL] + [H] * (right - left - 1) + [TR], FELT_LIGHT)
    if title:
        canvas.centre(top, title, left=left, right=right)
    for i, (key, words, suit) in enumerate(choices):
        r = top + 1 + i * 2
        for side in (left, right):
            canvas.byte(r, side, V, FELT_LIGHT)
            if i < len(choices) - 1:
                canvas.byte(r + 1, side, V, FELT_LIGHT)
        canvas.spans(r, left + 4, [([suit], SUIT_COLOUR[suit]), ("  ", GREY)] + KeyCap(key) +
                     [("  ", GREY), (words, WHITE)])
    bottom = top + 2 * len(choices)
    canvas.put(bottom, left, [BL] + [H] * (right - left - 1) + [BR], FELT_LIGHT)
    canvas.centre(bottom, [(" press a letter ", CYAN)], left=left, right=right)


# --- the screens -----------------------------------------------------------------------------

def Intro():
    """Rows 19 (credit line) to 23 (the any-key prompt on row 22) stay free."""
    c = Canvas(18)
    FeltFrame(c, 1, 18)
    DrawLogo(c, 3)
    c.centre(10, SuitText([SPADE, HEART]) + [("  ", GREY), ([DH] * 10, FELT_LIGHT),
                                            ("  A FOUR-PILE DISCARD SOLITAIRE  ", LIGHT_CYAN),
                                            ([DH] * 10, FELT_LIGHT), ("  ", GREY)] +
             SuitText([CLUB, DIAMOND]))
    # The four aces: what is left of a won hand.
    first = 1 + (WIDTH - (4 * 5 + 3 * 4)) // 2
    for i, suit in enumerate([SPADE, HEART, CLUB, DIAMOND]):
        CardFace(c, 12, first + 9 * i, "A", suit)
    c.spans(13, first - 15, [("Discard 48 ", TEXT), ([16], FELT_LIGHT)])
    c.spans(13, first + 32 + 2, [([17], FELT_LIGHT), (" keep the aces", TEXT)])
    c.centre(16, [("Same deals for every player", WHITE), ("   ", GREY), ([4], TITLE_DARK),
                  ("   ", GREY), ("The month's top ten", WHITE)])
    return c


def SmallTitle(subtitle=None):
    """The name in spaced gold letters between the suits, and what the screen is."""
    parts = SuitText([SPADE, HEART]) + [("  ", GREY), (" ".join("TANDRAL"), TITLE), ("  ", GREY)] + \
        SuitText([CLUB, DIAMOND])
    if subtitle:
        parts += [("   ", GREY), ([DH] * 3, FELT_LIGHT), ("   ", GREY), (subtitle, LIGHT_CYAN)]
    return parts


def Menu():
    """The four choices; rows 21 to 23 stay free (the cursor waits on row 22)."""
    c = Canvas(20)
    FeltFrame(c, 1, 20)
    height = DrawLogo(c, 3)
    row = 3 + height
    c.centre(row, [([DH] * 14, FELT_LIGHT), ("  THE MAIN MENU  ", LIGHT_CYAN),
                   ([DH] * 14, FELT_LIGHT)])
    choices = [("P", "Play a day's hands", SPADE),
               ("I", "Instructions", HEART),
               ("S", "Scores", CLUB),
               ("Q", "Quit", DIAMOND)]
    top = row + 1
    ChoiceBox(c, top, choices, 24, 56)
    Pile(c, top + 1, 10, [("K", SPADE), ("Q", HEART), ("J", CLUB), ("10", DIAMOND)])
    Pile(c, top + 1, 65, [("2", HEART), ("9", CLUB), ("5", DIAMOND), ("A", SPADE)])
    return c


def LeagueMenu():
    """A league board's menu: the four choices and the league's top ten under L; rows 21 to 23
    stay free (the cursor waits on row 22)."""
    c = Canvas(20)
    FeltFrame(c, 1, 20)
    height = DrawLogo(c, 3)
    choices = [("P", "Play a day's hands", SPADE),
               ("I", "Instructions", HEART),
               ("S", "Scores", CLUB),
               ("L", "The league's top ten", DIAMOND),
               ("Q", "Quit", SPADE)]
    top = 3 + height
    # The title stands in the box's top line: five choices leave no row for it above.
    ChoiceBox(c, top, choices, 22, 58,
              [(" ", GREY), ([DH] * 3, FELT_LIGHT), ("  THE LEAGUE BOARD'S MENU  ", LIGHT_CYAN),
               ([DH] * 3, FELT_LIGHT), (" ", GREY)])
    # Two boards' piles, side by side: one month's deals on every board of the league.
    Pile(c, top + 1, 8, [("K", SPADE), ("Q", HEART), ("J", CLUB), ("10", DIAMOND)])
    Pile(c, top + 1, 14, [("A", HEART), ("9", DIAMOND)])
    Pile(c, top + 1, 61, [("K", SPADE), ("Q", HEART), ("J", CLUB), ("10", DIAMOND)])
    Pile(c, top + 1, 67, [("A", HEART), ("9", DIAMOND)])
    return c


def Instructions():
    """The rules and keys; the any-key prompt follows on row 22."""
    c = Canvas(20)
    HeaderBar(c, 1, SmallTitle("H O W   T O   P L A Y"))
    paragraphs = [
        (SPADE, [[("Four cards are dealt at a time, one on each of four piles: ", TEXT),
                  ("ENTER", KEY), (" deals.", TEXT)]]),
        (HEART, [[("SPACE", KEY), (" discards the top card of the pile under the arrow when ", TEXT),
                  ("another", TEXT)],
                 [("pile shows a higher card of the same suit on top (aces are high).", TEXT)]]),
        (CLUB, [[("5", KEY), (" moves a top card into an empty pile. You cannot deal while a ", TEXT),
                 ("pile", TEXT)],
                [("is empty and another holds two or more cards: ", TEXT),
                 ("Must Move a Card Up!", LIGHT_RED)]]),
        (DIAMOND, [[("4", KEY), (" and ", TEXT), ("6", KEY),
                    (" move the arrow left and right. ", TEXT), ("F", KEY),
                    (" takes the hand's one free", TEXT)],
                   [("card: the next discard ignores the rule. ", TEXT), ("D", KEY),
                    (" ends the hand.", TEXT)]]),
    ]
    row = 5
    for suit, lines in paragraphs:
        c.byte(row, 3, suit, SUIT_COLOUR[suit])
        for parts in lines:
            c.spans(row, 5, parts)
            row += 1
    Rule(c, row, 3, 77, FELT, [(" SCORING ", TITLE)])
    c.spans(row + 1, 5, [("10", WHITE), (" points a discard for the first 40, ", TEXT),
                         ("50", WHITE), (" each for the 41st to the 47th,", TEXT)])
    c.spans(row + 2, 5, [("1250", YELLOW), (" for the 48th, the bonus, which leaves just the aces: ",
                                             TEXT), ("2000", YELLOW), (" a won hand.", TEXT)])
    Rule(c, row + 3, 3, 77, FELT, [(" THE MONTH ", TITLE)])
    month = [
        [("Every player plays the same deals on each day of the month. A day brings", TEXT)],
        [("a set number of hands; days you missed can be made up, a few extra days", TEXT)],
        [("in one visit. Your points add up to your month score, and the month's", TEXT)],
        [("top ten", WHITE), (" stand on the score screen.", TEXT)],
    ]
    for i, parts in enumerate(month):
        c.spans(row + 4 + i, 5, parts)
    c.put(20, 1, [UPPER] * WIDTH, FELT)
    return c


def Table():
    """The play panel in columns 1-42; the board to its right stays blank."""
    c = Canvas(20)
    right = 42
    # Title plate.
    HeaderBar(c, 1, SmallTitle(), 1, right)
    # Over the board, clear of the arrow's row.
    c.centre(1, [([H] * 5, FELT), ("  THE FOUR PILES  ", CYAN), ([H] * 5, FELT)], 45, 73)
    # The name plate: open to the right, the name may be long.
    c.spans(5, 1, [([DIAMOND], LIGHT_RED), (" ", GREY), ("Player", LABEL), (":", LEADER)])
    # Score box.
    c.put(6, 1, [TL] + [H] * (right - 2) + [TR], FELT_LIGHT)
    for r in range(7, 16):
        c.byte(r, 1, V, FELT_LIGHT)
        c.byte(r, right, V, FELT_LIGHT)
    c.put(10, 1, [LT] + [H] * (right - 2) + [RT], FELT_LIGHT)
    c.put(16, 1, [BL] + [H] * (right - 2) + [BR], FELT_LIGHT)

    def Label(row, words, value_col):
        dots = value_col - 3 - len(words) - 1
        c.spans(row, 3, [(words, LABEL), ([DOT] * dots, LEADER), (":", LEADER)])

    Label(7, "This Call", 19)
    Label(9, "Month Score", 19)
    Label(11, "Days Played", 17)
    Label(13, "Hands Left", 17)
    Label(15, "Cards Left", 17)
    # An ace beside the points.
    CardFace(c, 7, 34, "A", SPADE)
    hints = ["A higher card", "of the suit on", "another pile:", "discard. Aces", "rank high."]
    for i, hint in enumerate(hints):
        c.put(11 + i, 27, hint, CYAN)
    # Message window: the game writes on row 18 from column 7 to 35.
    c.put(17, 3, [TL] + [H] * 35 + [TR], FELT)
    c.byte(18, 3, V, FELT)
    c.byte(18, 39, V, FELT)
    c.put(19, 3, [BL] + [H] * 35 + [BR], FELT)
    # Key legend under the whole screen.
    legend = [("4/6", KEY), (" Move Arrow  ", TEXT), ("SPACE", KEY), (" Discard  ", TEXT),
              ("5", KEY), (" Move Up  ", TEXT), ("ENTER", KEY), (" Deal  ", TEXT),
              ("F", KEY), (" Free Card  ", TEXT), ("D", KEY), (" Done", TEXT)]
    c.centre(20, legend)
    return c


def Scores():
    """Row 6 (the winner line), rows 10-19 from column 22 and row 23 stay free."""
    c = Canvas(20)
    HeaderBar(c, 1, SmallTitle("THE MONTH'S TOP TEN"))
    # A ribbon above and below the winner line, which the game centres on row 6.
    c.centre(5, [([LOWER] * 56, RED)])
    c.centre(7, [([UPPER] * 56, RED)])
    c.spans(8, 16, [("RANK", LABEL)])
    c.spans(8, 22, [("PLAYER", LABEL)])
    c.spans(8, 46, [("DAYS", LABEL)])
    c.spans(8, 53, [("SCORE", LABEL)])
    c.put(9, 16, [H] * 4, LEADER)
    c.put(9, 22, [H] * 20, LEADER)
    c.put(9, 46, [H] * 4, LEADER)
    c.put(9, 53, [H] * 9, LEADER)
    for rank in range(1, 11):
        c.put(9 + rank, 16, "%2d." % rank, TITLE if rank <= 3 else TEXT)
    Pile(c, 9, 5, [("A", SPADE), ("K", HEART), ("Q", CLUB), ("J", DIAMOND), ("10", SPADE),
                   ("9", HEART), ("8", CLUB), ("7", DIAMOND), ("6", SPADE)])
    c.put(20, 1, [UPPER] * WIDTH, FELT)
    return c


def LeagueScores():
    """Row 6 (the league and its month), rows 10-19 from column 7 and row 23 stay free."""
    c = Canvas(20)
    HeaderBar(c, 1, SmallTitle("THE LEAGUE'S TOP TEN"))
    c.centre(5, [([LOWER] * 64, BLUE)])
    c.centre(7, [([UPPER] * 64, BLUE)])
    c.spans(8, 2, [("RANK", LABEL)])
    c.spans(8, 7, [("PLAYER", LABEL)])
    c.spans(8, 29, [("BOARD", LABEL)])
    c.spans(8, 55, [("DAYS", LABEL)])
    c.spans(8, 61, [("SCORE", LABEL)])
    c.put(9, 2, [H] * 4, LEADER)
    c.put(9, 7, [H] * 20, LEADER)
    c.put(9, 29, [H] * 24, LEADER)
    c.put(9, 55, [H] * 4, LEADER)
    c.put(9, 61, [H] * 9, LEADER)
    for rank in range(1, 11):
        c.put(9 + rank, 3, "%2d." % rank, TITLE if rank <= 3 else TEXT)
    # The aces of a won hand at the right, one for each of four boards.
    for i, suit in enumerate([SPADE, HEART, CLUB, DIAMOND]):
        CardFace(c, 10 + 2 * i, 73, "A", suit)
    c.put(20, 1, [UPPER] * WIDTH, FELT)
    return c


# The door and rankbul read the configuration's lines by position and nothing after the last
# setting, so the explanation follows the settings.
CONFIG_NOTES = """
Tandral's configuration: the door and rankbul read the lines above by position, so keep
them in this order and edit them in place. Nothing after them is read.

  1  the drop file the board writes for the caller: PCBOARD.SYS, USERS.SYS,
     DOOR.SYS, DOOR32.SYS, CALLINFO.BBS, CHAIN.TXT, DORINFOx.DEF, SFDOORS.DAT,
     USERINFO.DAT, GTUSER.BBS or TRIBBS.SYS, in any case; %PCBDRIVE%, %PCBDIR%,
     %PCBNODE% and %WCNODEID% are replaced by the environment variables of those
     names, e.g. /bbs/node%PCBNODE%/DOOR.SYS
  2  the board's name, shown to the caller at the end
  3  the sysop's first name
  4  the sysop's last name
     (a GTUSER.BBS board has two more lines here: the port and the node number)
  5  not used
  6  the ANSI bulletin that rankbul writes
  7  the plain bulletin that rankbul writes
  8  the hands a caller plays a day, 1 to 99 (otherwise 3)
  9  the missed days a caller may catch up on in one visit, 0 to 31 (otherwise 2)

The board runs the door in its directory as: tandral tandral.cfg
(see tandral(6) and the sysop guide for each board's door entry).
"""


def Config():
    lines = ["/bbs/node1/DOOR.SYS", "The Card Table", "Sam", "Sysop",
             "0", "tandbull.ans", "tandbull.txt", "3", "2"] + CONFIG_NOTES.split("\n")[:-1]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


# --- the check: the rows and columns each picture leaves to the game -----------------------

MAX_LINES = 20
FREE = {
    "intro.ans": [(r, 1, 80) for r in range(19, 24)],
    "menu.ans": [(r, 1, 80) for r in range(21, 24)],
    "lmenu.ans": [(r, 1, 80) for r in range(21, 24)],
    "instr.ans": [(r, 1, 80) for r in range(21, 24)],
    "table.ans": [(5, 11, 42), (7, 19, 26), (9, 19, 26), (11, 17, 24), (13, 17, 24),
                  (15, 17, 24), (18, 7, 35), (18, 50, 72)] +
                 [(r, 43, 80) for r in range(3, 19)] + [(r, 1, 80) for r in range(21, 24)],
    "score.ans": [(6, 1, 80)] + [(r, 22, 80) for r in range(10, 20)] +
                 [(r, 1, 80) for r in range(21, 24)],
    "lscore.ans": [(6, 1, 80)] + [(r, 7, 70) for r in range(10, 20)] +
                  [(r, 1, 80) for r in range(21, 24)],
}
MUST_SHOW = {
    "menu.ans": ["Play a day's hands", "Instructions", "Scores", "Quit"],
    "lmenu.ans": ["Play a day's hands", "Instructions", "Scores", "The league's top ten", "Quit"],
    "lscore.ans": ["PLAYER", "BOARD", "DAYS", "SCORE"],
    "table.ans": ["Player:", "This Call", "Month Score", "Days Played", "Hands Left",
                  "Cards Left"],
    "score.ans": ["PLAYER", "DAYS", "SCORE"],
}


def Screen(data):
    """The screen a picture leaves: rows of (character, background), SGR colours only."""
    if b"\x1a" in data or b"SAUCE00" in data:
        raise ValueError("Ctrl-Z or SAUCE record")
    if not data.endswith(b"\x1b[0m\r\n"):
        raise ValueError("does not end with a colour reset and CR LF")
    lines = data[:-2].split(b"\r\n")
    if len(lines) > MAX_LINES:
        raise ValueError("%d lines" % len(lines))
    rows, bg = [], 0
    for number, line in enumerate(lines, 1):
        row, i = [], 0
        while i < len(line):
            byte = line[i]
            if byte == 27:
                end = line.index(b"m", i)
                params = line[i + 2:end]
                if line[i + 1:i + 2] != b"[" or not all(ch in b"0123456789;" for ch in params):
                    raise ValueError("line %d: not a colour sequence" % number)
                for value in (int(p) if p else 0 for p in params.split(b";")):
                    if value == 0:
                        bg = 0
                    elif 40 <= value <= 47:
                        bg = ANSI.index(value - 40)
                i = end + 1
                continue
            if byte in (0, 7, 8, 9, 10, 12, 13):
                raise ValueError("line %d: control byte %d" % (number, byte))
            row.append((byte, bg))
            i += 1
        if len(row) > WIDTH:
            raise ValueError("line %d: %d columns" % (number, len(row)))
        rows.append(row)
    return rows


def Check(name, data):
    rows = Screen(data)
    for row, first, last in FREE.get(name, []):
        cells = rows[row - 1] if row <= len(rows) else []
        for col in range(first, last + 1):
            if col <= len(cells) and cells[col - 1] != (32, 0):
                raise ValueError("%s: row %d column %d is not blank" % (name, row, col))
    text = b"\n".join(bytes(ch for ch, _ in row) for row in rows).decode("cp437")
    for words in MUST_SHOW.get(name, []):
        if words not in text:
            raise ValueError("%s: %r missing" % (name, words))


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    pictures = {"intro.ans": Intro(), "menu.ans": Menu(), "instr.ans": Instructions(),
                "table.ans": Table(), "score.ans": Scores(), "lmenu.ans": LeagueMenu(),
                "lscore.ans": LeagueScores()}
    for name, canvas in pictures.items():
        data = canvas.encode()
        Check(name, data)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "tandral.cfg"), "wb") as f:
        f.write(Config())
    return 0


if __name__ == "__main__":
    sys.exit(main())
