#include <gtest/gtest.h>

#include <string>

#include "platform/fake_machine.h"
#include "platform/screen.h"

namespace {

// A console on a terminal that is not UTF-8: bytes reach it as they are.
class PlainConsole : public LocalConsole {
 public:
  std::string emitted;

 protected:
  void Emit(std::string_view bytes) override { emitted.append(bytes); }
  bool Utf8() const override { return false; }
};

TEST(Cp437ToUtf8, GlyphsOfTheCardSuitsArrowsAndBoxes) {
  struct Case {
    unsigned char code;
    const char* glyph;
  };
  for (const Case& c :
       {Case{0, " "},   Case{1, "☺"},   Case{3, "♥"},   Case{4, "♦"},       Case{5, "♣"},
        Case{6, "♠"},   Case{7, "•"},   Case{13, "♪"},  Case{24, "↑"},      Case{25, "↓"},
        Case{26, "→"},  Case{27, "←"},  Case{31, "▼"},  Case{65, "A"},      Case{127, "⌂"},
        Case{128, "Ç"}, Case{176, "░"}, Case{179, "│"}, Case{196, "─"},     Case{201, "╔"},
        Case{219, "█"}, Case{224, "α"}, Case{254, "■"}, Case{255, "\u00a0"}}) {
    EXPECT_EQ(Cp437ToUtf8::Glyph(c.code), c.glyph) << int(c.code);
  }
}

TEST(Cp437ToUtf8, EveryCodeHasAGlyph) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(Cp437ToUtf8::Glyph(static_cast<unsigned char>(code)).empty()) << code;
  }
}

TEST(Cp437ToUtf8, SequencesAndControlsPassTextIsConverted) {
  struct Case {
    std::string in;
    std::string out;
  };
  for (const Case& c : {
           Case{"\x1b[1;31;40mHi\x1b[0m", "\x1b[1;31;40mHi\x1b[0m"},
           Case{"\x1b[23;26f\x03", "\x1b[23;26f♥"},
           Case{"a\r\nb\bc\a\td", "a\r\nb\bc\a\td"},
           Case{std::string("x\0y", 3), "xy"},
           Case{"\x04\x05\x06\x18\x1a", "♦♣♠↑→"},
           Case{"\xc9\xcd\xbb", "╔═╗"},
           Case{"\x1b[?25l\x1b[s\x1b[u", "\x1b[?25l\x1b[s\x1b[u"},
           Case{"\x1b"
                "7\x03",
                "\x1b"
                "7♥"},
       }) {
    Cp437ToUtf8 converter;
    EXPECT_EQ(converter.Convert(c.in), c.out);
  }
}

TEST(Cp437ToUtf8, SequenceSplitAcrossWritesStaysASequence) {
  Cp437ToUtf8 converter;
  EXPECT_EQ(converter.Convert("\x1b["), "\x1b[");
  EXPECT_EQ(converter.Convert("3"), "3");
  EXPECT_EQ(converter.Convert("1m\x03"), "1m♥");
}

TEST(LocalConsole, HeartReachesAUtf8TerminalAsItsGlyphAndTheCopyAsCode3) {
  ScopedFakeMachine fake;
  FakeConsole& console = fake.machine.Console();
  console.Write("\x1b[5;10H\x1b[1;31;47m\x03 A");
  EXPECT_EQ(console.emitted, "\x1b[5;10H\x1b[1;31;47m♥ A");
  EXPECT_EQ(console.Screen().At(5, 10), (Cell{3, 0x7C}));
  EXPECT_EQ(console.Screen().At(5, 12).ch, 'A');
}

TEST(LocalConsole, WriteGlyphsShowsArrowsInsteadOfControls) {
  FakeConsole console;
  console.GotoXY(24, 1);
  console.emitted.clear();
  console.WriteGlyphs("\x18 = Time+ \x1b\r");
  EXPECT_EQ(console.emitted, "↑ = Time+ ←♪");
  EXPECT_EQ(console.Screen().Text(24, 1, 12), "\x18 = Time+ \x1b\r");
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 13);
}

TEST(LocalConsole, PlainTerminalGetsTheBytesAndStandInsForGlyphControls) {
  PlainConsole console;
  console.Write("\x1b[1;1H\xdb\x03");
  EXPECT_EQ(console.emitted, "\x1b[1;1H\xdb\x03");
  console.emitted.clear();
  console.WriteGlyphs("\x18\x19\x1a\x1b\xdb");
  EXPECT_EQ(console.emitted, "^v><\xdb");
}

TEST(LocalConsole, OperationsSendTheirSequences) {
  FakeConsole console;
  console.GotoXY(3, 7);
  console.SetColour(14, 4);
  console.SetColour(16 + 12, 0);
  console.SetColour(0, 7);
  console.ShowCursor(false);
  console.ShowCursor(true);
  EXPECT_EQ(console.emitted,
            "\x1b[3;7H"
            "\x1b[0;1;33;41m"
            "\x1b[0;1;5;31;40m"
            "\x1b[0;30;47m"
            "\x1b[?25l\x1b[?25h");
  EXPECT_EQ(console.Screen().Attribute(), 0x70);
  EXPECT_EQ(console.CursorRow(), 3);
  EXPECT_EQ(console.CursorColumn(), 7);
}

TEST(LocalConsole, GotoIsHeldToTheScreen) {
  FakeConsole console;
  console.GotoXY(0, 99);
  EXPECT_EQ(console.emitted, "\x1b[1;80H");
}

TEST(LocalConsole, SetWindowKeepsTheCursorWhereItWas) {
  FakeConsole console;
  console.GotoXY(10, 20);
  console.emitted.clear();
  console.SetWindow(1, 23);
  EXPECT_EQ(console.emitted, "\x1b[1;23r\x1b[10;20H");
  EXPECT_EQ(console.Screen().ScrollTop(), 1);
  EXPECT_EQ(console.Screen().ScrollBottom(), 23);
  EXPECT_EQ(console.CursorRow(), 10);
  EXPECT_EQ(console.CursorColumn(), 20);
}

TEST(LocalConsole, ClearWindowBlanksOnlyTheWindowInTheCurrentColour) {
  FakeConsole console;
  console.Write("\x1b[23;1Htext\x1b[24;1Hold status\x1b[25;1Hmore");
  console.SetWindow(24, 25);
  console.SetColour(0, 7);
  console.emitted.clear();
  console.ClearWindow();
  EXPECT_EQ(console.emitted, "\x1b[24;1H\x1b[2K\x1b[25;1H\x1b[2K\x1b[24;1H");
  EXPECT_EQ(console.Screen().At(24, 1), (Cell{' ', 0x70}));
  EXPECT_EQ(console.Screen().At(25, 80), (Cell{' ', 0x70}));
  EXPECT_EQ(console.Screen().Text(23, 1, 4), "text");
  EXPECT_EQ(console.CursorRow(), 24);
  EXPECT_EQ(console.CursorColumn(), 1);
}

TEST(LocalConsole, ResyncSendsTheCopysStateWithoutChangingIt) {
  FakeConsole console;
  console.SetWindow(1, 23);
  console.GotoXY(7, 8);
  console.SetColour(11, 1);
  console.emitted.clear();
  console.Resync();
  EXPECT_EQ(console.emitted, "\x1b[1;23r\x1b[7;8H\x1b[0;1;36;44m");
  EXPECT_EQ(console.CursorRow(), 7);
}

}  // namespace
