// DoorPrint's colour codes and cursor keeping, the line ends and the clear screen, the same
// bytes for the local copy and the caller.

#include "door/screen/output.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "datafiles/strings.h"
#include "door/screen/caller_screen.h"
#include "door/screen/status_line.h"
#include "door/state/program_state.h"
#include "platform/machine.h"
#include "serial/serial.h"

namespace {

// Builds one byte string per text and gives it to the local console while its display is on and to
// the caller when the call is not local. DoorPrint wraps the text in a Forms, ProcessCodes swaps
// pairs of code characters for escape sequences, and the plain bytes alone decide centring and
// cursor movement. Row and column live in the caller's record, shared by DoorPrint, DoorNewLine
// and DoorCls, and are held to rows 1-23 and columns 1-80. The record's flags use -1 for on.
constexpr char kEsc = '\x1b';
constexpr int kLastRow = 23;
constexpr int kLastColumn = 80;
const char* const kReset = "\x1b[0m";

struct ColourCode {
  char code;
  int colour;  // the bright colour; the dark twin is 8 less
};
constexpr std::array<ColourCode, 7> kColourCodes = {{
    {'~', 9},
    {'`', 10},
    {'@', 11},
    {'^', 12},
    {'|', 13},
    {'{', 14},
    {'}', 15},
}};

int CodeColour(char ch) {
  for (const ColourCode& code : kColourCodes) {
    if (code.code == ch) return code.colour;
  }
  return -1;
}

// A coloured form and, byte for byte beside it, whether the byte is a visible character (the
// plain form) or part of an inserted sequence.
struct Forms {
  // Both members must stay equally long, because Plain and Slice use one index for the two of
  // them.
  std::string coloured;
  std::vector<bool> visible;

  void Append(std::string_view bytes, bool shown) {
    coloured.append(bytes);
    visible.insert(visible.end(), bytes.size(), shown);
  }
  [[nodiscard]] std::string Plain() const {
    std::string plain;
    for (size_t i = 0; i < coloured.size(); ++i) {
      if (visible[i]) plain += coloured[i];
    }
    return plain;
  }
};

Forms Slice(const Forms& forms, size_t from, size_t to) {
  Forms part;
  part.coloured = forms.coloured.substr(from, to - from);
  part.visible.assign(forms.visible.begin() + static_cast<long>(from),
                      forms.visible.begin() + static_cast<long>(to));
  return part;
}

void AppendForms(Forms& to, const Forms& from) {
  to.coloured += from.coloured;
  to.visible.insert(to.visible.end(), from.visible.begin(), from.visible.end());
}

struct Prefix {
  size_t length = 0;
  bool dark = false;
  bool blink = false;
};

Prefix PrefixBefore(const std::string& s, size_t at) {
  // The two-character prefixes are tried first; otherwise "%*" would match on its '*' alone, lose
  // the blink and leave '%' in the text.
  if (at >= 2) {
    const std::string_view two(s.data() + at - 2, 2);
    if (two == "%*" || two == "*%") return {2, true, true};
  }
  if (at >= 1) {
    if (s[at - 1] == '*') return {1, true, false};
    if (s[at - 1] == '%') return {1, false, true};
  }
  return {};
}

// Each pair of a code character colours its stretch; text after the pair goes back to the
// base colour. Pairs inside a stretch are found in turn, because the scan resumes inside it.
void ProcessCodes(Forms& forms, int fg, int bg, bool blink) {
  size_t i = 0;
  while (i < forms.coloured.size()) {
    const char ch = forms.coloured[i];
    const int bright = forms.visible[i] ? CodeColour(ch) : -1;
    if (bright < 0) {
      ++i;
      continue;
    }
    // A code closes at the next identical character, so '{' pairs with '{' and not with '}'.
    // Without a partner it stays in the text as an ordinary character, and so does its prefix.
    const size_t close = forms.coloured.find(ch, i + 1);
    if (close == std::string::npos) {
      ++i;
      continue;
    }
    const Prefix prefix = PrefixBefore(forms.coloured, i);
    const int colour = prefix.dark ? bright - 8 : bright;
    Forms rebuilt = Slice(forms, 0, i - prefix.length);
    // The reset is needed because a dark blinking sequence such as ESC "[5;31;40m" does not switch
    // bold off; after a bright base colour the stretch would otherwise stay bright.
    rebuilt.Append(kReset, false);
    rebuilt.Append(ColourSequence(colour, bg, prefix.blink), false);
    const size_t stretchStart = rebuilt.coloured.size();
    AppendForms(rebuilt, Slice(forms, i + 1, close));
    rebuilt.Append(kReset, false);
    rebuilt.Append(ColourSequence(fg, bg, blink), false);
    AppendForms(rebuilt, Slice(forms, close + 1, forms.coloured.size()));
    forms = std::move(rebuilt);
    // For "*~Hi~" the prefix and both tildes are gone by now, and "Hi" stands in colour 9 - 8 = 1.
    // Each round removes two code characters, so the loop ends. In "~a@b@c~" the inner pair
    // returns to the base colour, so c is not drawn in 9.
    i = stretchStart;
  }
}

void ConvertCase(std::string& text, int caseMode) {
  if (caseMode == 1) text = Upper(text);
  if (caseMode == -1) text = Lower(text);
}

std::string Position(int row, int col) {
  return std::string(1, kEsc) + "[" + std::to_string(row) + ";" + std::to_string(col) + "f";
}

int16_t Clamp(int value, int low, int high) {
  return static_cast<int16_t>(std::clamp(value, low, high));
}

}  // namespace

// Maps PC colour numbers to ANSI ones, whose order differs: 1 is blue (34) and 4 is red (31). A
// foreground outside 0-15 becomes 15, a background outside 0-7 becomes 0, and with colour off the
// answer is bright white on black whatever was asked. Keep the pieces at 7 and 3 characters, since
// ColourSequence patches digits by position.
AnsiPieces AnsiColour(int fg, int bg) {
  static constexpr std::array<const char*, 16> kForeground = {
      "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
      "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;",
  };
  static constexpr std::array<const char*, 8> kBackground = {"40m", "44m", "42m", "46m",
                                                             "41m", "45m", "43m", "47m"};
  if (Caller().colourEnabled == 0) return {std::string(1, kEsc) + "[1;37;", "40m"};
  const char* foreground =
      (fg >= 0 && fg <= 15) ? kForeground[static_cast<size_t>(fg)] : kForeground[15];
  const char* background =
      (bg >= 0 && bg <= 7) ? kBackground[static_cast<size_t>(bg)] : kBackground[0];
  return {std::string(1, kEsc) + foreground, background};
}

std::string ColourSequence(int fg, int bg, bool blink) {
  const AnsiPieces pieces = AnsiColour(fg, bg);
  std::string sequence = pieces.foreground + pieces.background;
  if (!blink) return sequence;
  const bool bright = fg < 0 || fg > 7;  // other values act as 15
  if (!bright) {
    // Index 2 is the digit after ESC "[", so ESC "[0;34;40m" becomes ESC "[5;34;40m".
    sequence[2] = '5';
    return sequence;
  }
  // One digit cannot say both bold and blink. The sequence is sent twice: the first copy sets
  // bold, and index 12, the same digit in the second copy, adds the blink.
  sequence += sequence;
  sequence[12] = '5';
  return sequence;
}

void DoorPrint(std::string& text, int fg, int bg, int blink, int beep, int row, int col,
               int newLine, int centre, int caseMode, int colourCodes) {
  ConvertCase(text, caseMode);
  // The string_view cast picks the other overload; a plain string would call this one again
  // without end. The case mode goes on as 0, as the text is already converted.
  DoorPrint(std::string_view(text), fg, bg, blink, beep, row, col, newLine, centre, 0, colourCodes);
}

void DoorPrint(std::string_view text, int fg, int bg, int blink, int beep, int row, int col,
               int newLine, int centre, int caseMode, int colourCodes) {
  CallerRecord& c = Caller();
  if (row != 0) c.cursorRow = static_cast<int16_t>(row);
  if (col != 0) c.cursorColumn = static_cast<int16_t>(col);
  std::string converted(text);
  ConvertCase(converted, caseMode);

  // An empty text carries no colour: it only moves the cursor.
  Forms forms;
  if (!converted.empty()) forms.Append(ColourSequence(fg, bg, blink != 0), false);
  forms.Append(converted, true);
  if (colourCodes != 0 && c.suppressCodes == 0) ProcessCodes(forms, fg, bg, blink != 0);
  const std::string plain = forms.Plain();

  c.cursorRow = Clamp(c.cursorRow, 1, kLastRow);
  c.cursorColumn = Clamp(c.cursorColumn, 1, kLastColumn);
  // Centring overrides a given column. "File not found!" has 15 characters, so 65 are spare and it
  // starts at column 32. A spare of 0 or 1 would halve to column 0, hence the 1; a text wider than
  // 80 keeps its column.
  if (centre == 1 && plain.size() <= kLastColumn) {
    const int spare = kLastColumn - static_cast<int>(plain.size());
    c.cursorColumn = static_cast<int16_t>(spare <= 1 ? 1 : spare / 2);
  }

  std::string output;
  if (c.ansiEnabled == -1) {
    output = Position(c.cursorRow, c.cursorColumn);
    output += c.colourEnabled == -1 ? forms.coloured : plain;
    // Ending on a reset keeps bold and blink from running into whatever is sent next.
    output += kReset;
  } else {
    output = plain;
  }

  if (c.localDisplay == -1) {
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(c.cursorRow, c.cursorColumn);
    console.Write(output);
  }
  if (c.localMode == 0) {
    // The bell is added after the local copy is written, so it goes to the caller alone.
    if (beep != 0) output += '\a';
    SendToCaller(output);
  }

  // The kept column stops at 80 and the row stays as it is: five characters from column 78 give
  // 83, kept as 80.
  c.cursorColumn = Clamp(c.cursorColumn + static_cast<int>(plain.size()), 1, kLastColumn);
  if (newLine != 0) DoorNewLine(1);
  TheMachine().Console().SetColour(15, 0);
  // Suppressing the codes holds for one print; a caller that wants it again must set it again.
  c.suppressCodes = 0;
}

void DoorNewLine(int count) {
  if (count < 1) return;
  CallerRecord& c = Caller();
  for (int i = 0; i < count; ++i) {
    if (c.localMode == 0) SendToCaller(c.crlf);
    if (c.localDisplay == -1) TheMachine().Console().Write("\r\n");
    ++c.cursorRow;
    // From row 23 a single new line sends two line ends to the caller and one to the local
    // console, and the kept row stays at 23.
    if (c.cursorRow > kLastRow) {
      if (c.localMode == 0) SendToCaller(c.crlf);
      c.cursorRow = kLastRow;
    }
  }
  c.cursorColumn = 1;
}

void DoorCls(int& bg) {
  CallerRecord& c = Caller();
  c.cursorRow = 1;
  c.cursorColumn = 1;
  // The tests run from high to low so that one subtraction is enough: 28, 20 and 12 all fold to 4.
  // From 32 up the result is 0.
  if (bg >= 32) {
    bg = 0;
  } else if (bg >= 24) {
    bg -= 24;
  } else if (bg >= 16) {
    bg -= 16;
  } else if (bg >= 8) {
    bg -= 8;
  }
  // The home after the clear puts the cursor at the top left on terminals whose clear leaves
  // it where it was (most of today's); on BBS terminals it changes nothing.
  const std::string clear = ColourSequence(15, bg, false) + kEsc + "[2J" + kEsc + "[H";
  const bool ansi = c.ansiEnabled == -1;
  if (c.localMode == 0) SendToCaller(ansi ? clear : std::string("\f"));
  if (c.localDisplay == -1) {
    LocalConsole& console = TheMachine().Console();
    console.GotoXY(1, 1);
    if (ansi) {
      console.Write(clear + "\r\n");
    } else {
      console.SetColour(15, bg);
      console.ClearWindow();
    }
  }
  // Drawing the bars also returns the local window to rows 1-23 and its cursor to the kept
  // position, now row 1, column 1. A help line that was showing gives way to the status.
  StatusLine();
}
