// Read, write back, read again: every format gives the same caller, the board's bytes stay where
// the door changed nothing, and what cannot be a drop file is refused and left alone, for the
// fixtures, for odd but possible files, and for fixtures mutated at random.

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/drop_formats.h"
#include "door/dropfiles/pcboard_formats.h"
#include "door/dropfiles/pcboard_layout.h"
#include "door/dropfiles/text_formats.h"
#include "drop_fixture.h"

namespace {

using ::testing::HasSubstr;

struct Format {
  const char* drop;                   // the drop file, a fixture of that name
  std::vector<const char*> siblings;  // fixtures the reader needs beside it
  void (*read)();
  void (*write)();  // null: never written back
};

const Format kFormats[] = {
    {"DOOR.SYS", {}, ReadDoorSys, WriteDoorSys},
    {"CALLINFO.BBS", {}, ReadCallinfoBbs, WriteCallinfoBbs},
    {"CHAIN.TXT", {}, ReadChainTxt, nullptr},
    {"DORINFO1.DEF", {}, ReadDorinfoDef, WriteDorinfoDef},
    {"SFDOORS.DAT", {}, ReadSfdoorsDat, WriteSfdoorsDat},
    {"USERINFO.DAT", {"DOOR.SYS"}, ReadUserinfoVisit, WriteUserinfoDat},
    {"GTUSER.BBS", {}, ReadGtuserBbs, nullptr},
    {"TRIBBS.SYS", {}, ReadTribbsSys, WriteTribbsSys},
    {"DOOR32.SYS", {}, ReadDoor32Sys, nullptr},
    {"PCBOARD.SYS", {"PCBOARD.DAT", "USERS"}, ReadPcboardSys, WritePcboardSys},
    {"USERS.SYS", {"PCBOARD.SYS", "PCBOARD.DAT", "USERS"}, ReadUsersSys, WriteUsersSys},
};

const Format& FormatNamed(const std::string& drop) {
  return *std::find_if(std::begin(kFormats), std::end(kFormats),
                       [&](const Format& format) { return drop == format.drop; });
}

bool IsRecord(const Format& format) {
  return &format == &FormatNamed("PCBOARD.SYS") || &format == &FormatNamed("USERS.SYS");
}

// The caller as the door knows it, without the bytes it keeps of the files read.
CallerRecord Known(CallerRecord c) {
  c.dropText = {};
  c.pcboardSysImage.clear();
  c.userRecordImage.clear();
  c.usersSysImage.clear();
  c.pcboardSysAsWritten.clear();
  c.userRecordAsWritten.clear();
  c.usersSysAsWritten.clear();
  return c;
}

// A line of a file with the end it had.
struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> LinesWithEnds(const std::string& content) {
  std::vector<Line> lines;
  size_t from = 0;
  while (from < content.size()) {
    const size_t lf = content.find('\n', from);
    if (lf == std::string::npos) {
      lines.push_back({content.substr(from), ""});
      break;
    }
    const bool crlf = lf > from && content[lf - 1] == '\r';
    lines.push_back({content.substr(from, lf - from - (crlf ? 1 : 0)), crlf ? "\r\n" : "\n"});
    from = lf + 1;
  }
  return lines;
}

std::string Joined(const std::vector<Line>& lines) {
  std::string content;
  for (const Line& line : lines) content += line.text + line.end;
  return content;
}

class RoundTripTest : public DropTest {
 protected:
  // The format's files in the test's directory, the drop file with the content given.
  void Place(const Format& format, const std::string& content) {
    for (const char* sibling : format.siblings) Copy(sibling);
    WriteFile(Path(format.drop), content);
  }
  static void Read(const Format& format, const std::string& path) {
    Caller() = CallerRecord{};
    Caller().dropFilePath = path;
    format.read();
  }
  // A visit that spends no time: the minutes left go back as they came.
  static void WriteUnchanged(const Format& format) {
    Caller().minutesLeftNow = Caller().minutesLeft;
    format.write();
  }
  // Whether the reader took the file; any end but a DoorError or ProgramEnd is a fault.
  static bool Reads(const Format& format, const std::string& path, const std::string& what) {
    try {
      Read(format, path);
      return true;
    } catch (const DoorError&) {
    } catch (const ProgramEnd&) {
    } catch (const std::exception& other) {
      ADD_FAILURE() << what << ": " << other.what();
    }
    return false;
  }
  // A file read, written back and read again gives the same caller; the second write-back
  // writes what the first one did.
  void ExpectRoundTrip(const Format& format, const std::string& what) {
    const std::string path = Path(format.drop);
    Read(format, path);
    const CallerRecord first = Known(Caller());
    const std::string before = ReadFile(path);
    // A value the file cannot hold (a level above 255 for a one-byte field) stops the
    // write-back before anything is written.
    if (const std::optional<DoorError> refused = ErrorOf([&] { WriteUnchanged(format); })) {
      EXPECT_EQ(ReadFile(path), before) << what;
      return;
    }
    const std::string written = ReadFile(path);
    Read(format, path);
    EXPECT_TRUE(Known(Caller()) == first) << what;
    WriteUnchanged(format);
    EXPECT_EQ(ReadFile(path), written) << what;
  }
};

TEST_F(RoundTripTest, EveryFixtureReadsBackAsTheSameCaller) {
  for (const Format& format : kFormats) {
    if (format.write == nullptr) continue;
    Place(format, Fixture(format.drop));
    ExpectRoundTrip(format, format.drop);
  }
}

// Odd files a board may write: every one goes back byte for byte but for the minutes left
// (the changes listed), and reads back as the same caller.
TEST_F(RoundTripTest, FieldsTheDoorNeverTouchedGoBackAsTheBoardWroteThem) {
  struct Case {
    const char* name;
    const char* drop;
    std::vector<std::pair<size_t, std::string>> lines;  // line -> the board's text
    // One character a line: 'c' CR LF, 'l' LF, 'n' none; "l" alone every line LF, "ln" every
    // line LF but the last, which has none; empty: as the fixture.
    std::string lineEnds;
    std::vector<std::pair<size_t, std::string>> written;  // line -> the door's change
  };
  const Case cases[] = {
      {"a port speed of LOCAL", "TRIBBS.SYS", {{13, "LOCAL"}, {14, "LOCAL"}}, "", {}},
      {"an empty last-call date", "DOOR.SYS", {{17, ""}}, "", {}},
      {"a short last-call date", "DOOR.SYS", {{17, "1/2/95"}}, "", {}},
      {"an eight-character last-call date of another shape",
       "DOOR.SYS",
       {{17, "1995/1/2"}},
       "",
       {}},
      {"a last-call date with other separators", "DOOR.SYS", {{17, "12.20.95"}}, "", {}},
      {"flags in lower case",
       "DOOR.SYS",
       {{6, "y"}, {7, "y"}, {8, "n"}, {9, "y"}, {38, "y"}},
       "",
       {}},
      {"numbers with leading zeros", "DOOR.SYS", {{3, "08"}, {4, "01"}, {15, "0100"}}, "", {}},
      {"an empty number", "DOOR.SYS", {{28, ""}}, "", {}},
      {"an empty node line", "CALLINFO.BBS", {{35, ""}}, "", {}},
      {"a node with a leading zero", "CALLINFO.BBS", {{35, "01"}}, "", {}},
      {"a level without its blank", "DORINFO1.DEF", {{11, "100"}}, "", {}},
      {"an empty error-correction line", "SFDOORS.DAT", {{21, ""}}, "", {}},
      {"a logon time with a leading zero", "SFDOORS.DAT", {{15, "035100"}, {16, "060"}}, "", {}},
      {"an error-correction flag in lower case", "USERINFO.DAT", {{5, "y"}}, "", {}},
      {"flags with blanks", "TRIBBS.SYS", {{6, " Y "}, {16, "y"}}, "", {}},
      {"a NUL in the main directory", "DOOR.SYS", {{33, std::string("C:\\BBS\0", 7)}}, "", {}},
      {"an empty main directory", "DOOR.SYS", {{33, ""}}, "", {}},
      {"an empty GEN directory", "DOOR.SYS", {{34, ""}}, "", {}},
      {"a Ctrl-Z in the name", "DOOR.SYS", {{10, "John\x1aSmith"}}, "", {}},
      {"blanks around a text", "DOOR.SYS", {{11, "  Springfield  "}, {24, " 1"}}, "", {}},
      {"a graphics line in lower case", "DOOR.SYS", {{20, "gr"}}, "", {}},
      {"a CR inside the name", "CALLINFO.BBS", {{1, "John\rSmith"}}, "", {}},
      {"a name ending in CR among LF lines", "CALLINFO.BBS", {{1, "John Smith\r"}}, "l", {}},
      {"mixed line ends", "CALLINFO.BBS", {}, "cllcclcllcllcccllllcccccclllcclcllcl", {}},
      {"a speed code beside a LOCAL line", "CALLINFO.BBS", {{2, "3"}, {28, "LOCAL"}}, "", {}},
      {"an empty line 13", "DORINFO1.DEF", {{13, ""}}, "", {}},
      {"lines past the layout", "DORINFO1.DEF", {{14, "extra"}, {15, "more"}}, "", {}},
      {"a last line without its end", "DOOR.SYS", {}, "ln", {}},
      {"a last line ending in a bare CR among LF lines", "USERINFO.DAT", {{19, "Jo0\r"}}, "ln", {}},
      // Read once, the trimmed minutes must not push the NULs' share over the line.
      {"NULs in line 3 and blanks after the minutes",
       "USERINFO.DAT",
       {{3, std::string("8N1\0\0\0\0\0", 8)}, {8, "60" + std::string(40, ' ')}},
       "",
       {{8, "60"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Format& format = FormatNamed(test.drop);
    std::vector<Line> lines = LinesWithEnds(Fixture(test.drop));
    for (const auto& [number, text] : test.lines) {
      if (lines.size() < number) lines.resize(number, {"", "\r\n"});
      lines[number - 1].text = text;
    }
    for (size_t i = 0; i < test.lineEnds.size() && i < lines.size(); ++i) {
      const char end = test.lineEnds[i];
      lines[i].end = end == 'l' ? "\n" : end == 'n' ? "" : "\r\n";
    }
    if (test.lineEnds == "l" || test.lineEnds == "ln") {
      for (Line& line : lines) line.end = "\n";
    }
    if (test.lineEnds == "ln") lines.back().end = "";
    Place(format, Joined(lines));
    Read(format, Path(test.drop));
    WriteUnchanged(format);
    std::vector<Line> expected = lines;
    // DOOR.SYS's date goes back in the door's own form, MM-DD-YY; CALLINFO.BBS's line 9
    // holds the minutes online, none in this visit.
    if (format.write == WriteDoorSys && expected[16].text == "12/20/95") {
      expected[16].text = "12-20-95";
    }
    if (format.write == WriteCallinfoBbs) expected[8].text = "0";
    for (const auto& [number, text] : test.written) expected[number - 1].text = text;
    EXPECT_EQ(ReadFile(Path(test.drop)), Joined(expected));
    Place(format, Joined(lines));
    ExpectRoundTrip(format, test.name);
  }
}

// A reader keeps at most 255 characters of a line; the write-back puts the whole line back.
TEST_F(RoundTripTest, AVeryLongLineIsKeptShortAndGoesBackWhole) {
  std::vector<std::string> lines = Lines(Fixture("DOOR.SYS"));
  lines[9] = std::string(5000, 'n');
  lines[32] = "/bbs/" + std::string(300, 'd');
  WriteFile(Path("DOOR.SYS"), Join(lines));
  Read(FormatNamed("DOOR.SYS"), Path("DOOR.SYS"));
  EXPECT_EQ(Caller().fullName, std::string(255, 'n'));
  EXPECT_EQ(Caller().mainDir.size(), 255u);
  WriteUnchanged(FormatNamed("DOOR.SYS"));
  EXPECT_EQ(Lines(ReadFile(Path("DOOR.SYS")))[9], lines[9]);
  EXPECT_EQ(Lines(ReadFile(Path("DOOR.SYS")))[32], lines[32]);
}

// PCBoard's records: a field the door did not change keeps the board's bytes.
TEST_F(RoundTripTest, PcboardFieldsTheDoorNeverTouchedKeepTheirBytes) {
  const Format& pcboard = FormatNamed("PCBOARD.SYS");
  std::string sys = Fixture("PCBOARD.SYS");
  PutText(sys, pcbsys::kLanguage, "  ET");
  PutByte(sys, pcbsys::kGraphics, '7');
  PutText(sys, pcbsys::kPrinter, "0 ");
  std::string users = Fixture("USERS");
  std::string city = "  SPRINGFIELD, IL";
  city.resize(pcbuser::kCity.width, ' ');
  users.replace(400 + pcbuser::kCity.offset, city.size(), city);
  Copy("PCBOARD.DAT");
  WriteFile(Path("USERS"), users);
  WriteFile(Path("PCBOARD.SYS"), sys);
  Read(pcboard, Path("PCBOARD.SYS"));
  EXPECT_EQ(Caller().city, "SPRINGFIELD, IL");
  WriteUnchanged(pcboard);
  EXPECT_EQ(ReadFile(Path("PCBOARD.SYS")), sys);
  EXPECT_EQ(ReadFile(Path("USERS")), users);
}

// A board that fills only the alias: the caller goes by it, and the name line stays empty.
TEST_F(RoundTripTest, ACallerWithoutANameGoesByTheAlias) {
  struct Case {
    const char* drop;
    size_t nameLine;
    size_t aliasLine;
  };
  const Case cases[] = {
      {"DOOR.SYS", 10, 36}, {"USERINFO.DAT", 1, 15}, {"CHAIN.TXT", 3, 2}, {"DOOR32.SYS", 6, 7}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.drop);
    const Format& format = FormatNamed(test.drop);
    std::vector<std::string> lines = Lines(Fixture(test.drop));
    lines[test.nameLine - 1] = "  ";
    lines[test.aliasLine - 1] = "Lady Ada";
    Place(format, Join(lines));
    Read(format, Path(test.drop));
    EXPECT_EQ(Caller().fullName, "Lady Ada");
    if (format.write == nullptr) continue;
    WriteUnchanged(format);
    EXPECT_EQ(Lines(ReadFile(Path(test.drop)))[test.nameLine - 1], "  ");
  }
}

// What cannot be a drop file is refused with the reader's code, naming the file, and the
// board's file stays as it was.
TEST_F(RoundTripTest, WhatCannotBeADropFileIsRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::string content;
    const char* why;
  };
  std::string random(600, '\0');
  std::mt19937 bytes(20);
  for (char& ch : random) ch = static_cast<char>(bytes() & 0xFF);
  const Case cases[] = {
      {"empty", "", "it is empty"},
      {"only line ends", "\r\n\r\n\n\r\n", "nothing but line ends"},
      {"only blanks and line ends", "  \r\n\t\r\n", "nothing but line ends"},
      {"random bytes", random, "binary data"},
      {"too large", std::string(70000, 'x'), "larger than any drop file"},
  };
  for (const Format& format : kFormats) {
    if (IsRecord(format)) continue;
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(format.drop) + ", " + test.name);
      Place(format, Fixture(format.drop));
      const std::string path =
          Path(format.drop == std::string("USERINFO.DAT") ? "DOOR.SYS" : format.drop);
      WriteFile(path, test.content);
      Caller() = CallerRecord{};
      Caller().dropFilePath = Path(format.drop);
      const std::optional<DoorError> error = ErrorOf(format.read);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->number, 62);
      EXPECT_THAT(error->detail, HasSubstr("cannot read " + path + ": "));
      EXPECT_THAT(error->detail, HasSubstr(test.why));
      EXPECT_EQ(ReadFile(path), test.content);
      EXPECT_EQ(NoticeOf(format.read), Notice::kSystemFileUnreadable);
    }
  }
}

// Fixtures changed at random, a few bytes at a time: every reader takes the file or refuses it
// through the door's own ends (no other exception, nothing the sanitizers object to), and a
// file it takes reads back, once written, as the same caller.
TEST_F(RoundTripTest, MutatedFixturesAreReadOrRefusedAndRoundTrip) {
  std::mt19937 random(1995);
  const auto below = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string kHard = std::string("\r\n\x1a\0 -9/:", 10);
  for (const Format& format : kFormats) {
    const std::string fixture = Fixture(format.drop);
    for (int round = 0; round < 150; ++round) {
      std::string content = fixture;
      for (size_t changes = 1 + below(3); changes > 0 && !content.empty(); --changes) {
        const size_t at = below(content.size());
        switch (below(4)) {
          case 0:
            content[at] = static_cast<char>(random() & 0xFF);
            break;
          case 1:
            content[at] = kHard[below(kHard.size())];
            break;
          case 2:
            content.insert(at, 1, kHard[below(kHard.size())]);
            break;
          default:
            content.erase(at, 1 + below(8));
            break;
        }
      }
      const std::string what = std::string(format.drop) + " round " + std::to_string(round);
      Place(format, content);
      if (!Reads(format, Path(format.drop), what) || format.write == nullptr) continue;
      Place(format, content);
      ExpectRoundTrip(format, what);
    }
  }
}

// Files near the line between text and binary data: control bytes (NULs most) in a few lines,
// blanks after values and every kind of line end, the last line's too. Whatever a reader takes,
// it takes again after its own write-back of a visit that spent time, and each line the board
// wrote keeps the end it had.
TEST_F(RoundTripTest, WhatTheDoorTookItTakesAgainAfterItsWriteBack) {
  std::mt19937 random(28);
  const auto below = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  const std::string kControls = std::string("\0\0\0\x01\x07\x1b\x7f", 7);
  const char* const kEnds[] = {"\r\n", "\n"};
  int taken = 0;
  for (const Format& format : kFormats) {
    if (format.write == nullptr || IsRecord(format)) continue;
    for (int round = 0; round < 200; ++round) {
      std::vector<Line> lines = LinesWithEnds(Fixture(format.drop));
      for (size_t dirty = below(5); dirty > 0; --dirty) {
        std::string& text = lines[below(lines.size())].text;
        text.insert(below(text.size() + 1), std::string(1 + below(6), kControls[below(7)]));
      }
      for (Line& line : lines) {
        if (below(3) == 0) line.text.append(below(40), ' ');
      }
      const char* const fileEnd = kEnds[below(2)];
      for (Line& line : lines) line.end = below(4) == 0 ? kEnds[below(2)] : fileEnd;
      if (below(2) == 0) lines.back().end = "";
      if (below(3) == 0) lines.back().text += '\r';
      const std::string what = std::string(format.drop) + " round " + std::to_string(round);
      Place(format, Joined(lines));
      const std::string path = Path(format.drop);
      if (!Reads(format, path, what)) continue;
      ++taken;
      CallerRecord& c = Caller();
      c.minutesLeftNow = static_cast<int16_t>(std::max(0, c.minutesLeft - 1 - int(below(30))));
      if (ErrorOf(format.write)) continue;  // a value its file cannot hold: nothing written
      // The lines as the board's bytes hold them (a CR before an LF is part of the end).
      const std::vector<Line> board = LinesWithEnds(Joined(lines));
      const std::vector<Line> written = LinesWithEnds(ReadFile(path));
      ASSERT_GE(written.size(), board.size()) << what;
      for (size_t i = 0; i + 1 < board.size(); ++i) {
        EXPECT_EQ(written[i].end, board[i].end) << what << ", line " << i + 1;
      }
      if (written.size() == board.size()) {
        EXPECT_EQ(written.back().end, board.back().end) << what;
      }
      EXPECT_TRUE(Reads(format, path, what + ", after its write-back")) << what;
    }
  }
  EXPECT_GT(taken, 400);  // the rounds do reach the write-back
}

// Random bytes of a drop file's size: every text reader refuses them.
TEST_F(RoundTripTest, RandomBytesAreRefusedByEveryTextReader) {
  std::mt19937 random(1954);
  for (const Format& format : kFormats) {
    const bool record = IsRecord(format);
    for (int round = 0; round < 40; ++round) {
      std::string content(64 + random() % 1500, '\0');
      for (char& ch : content) ch = static_cast<char>(random() & 0xFF);
      const std::string what = std::string(format.drop) + " round " + std::to_string(round);
      Place(format, content);
      if (record) {
        Reads(format, Path(format.drop), what);  // any bytes may be a record: no fault is all
        continue;
      }
      EXPECT_FALSE(Reads(format, Path(format.drop), what)) << what;
      EXPECT_EQ(ReadFile(Path(format.drop)), content) << what;
    }
  }
}

}  // namespace
