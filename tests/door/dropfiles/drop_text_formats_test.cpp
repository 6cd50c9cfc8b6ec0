// The text-format readers, field by field, on the fixture files and their variants.

#include <gmock/gmock.h>

#include <cstdio>

#include "door/dropfiles/pcboard_formats.h"
#include "door/dropfiles/text_formats.h"
#include "door/visit/exit.h"
#include "door/visit/startup.h"
#include "drop_fixture.h"

namespace {

using ::testing::HasSubstr;

// Each test puts a drop file in the test's directory, points the shared caller record at it
// through dropFilePath, runs one reader and checks the fields it left behind. The readers take no
// arguments and return nothing, so that record is the whole interface. Flags are compared with
// their exact stored numbers, -1 or 1 for set and 0 for clear; a reader that changed -1 to 1 would
// fail here even though both count as true.
class TextFormatTest : public DropTest {
 protected:
  // A fixture with some of its lines replaced (1-based), as the caller's drop file.
  void UseChanged(const std::string& fixture,
                  const std::vector<std::pair<int, std::string>>& changes,
                  const std::string& as = "") {
    // Line numbers in the changes count from 1, as the format descriptions do, hence the minus
    // one. With at(), a number past the fixture's last line throws instead of writing outside the
    // vector; this helper doesn't lengthen a file.
    std::vector<std::string> lines = Lines(Fixture(fixture));
    for (const auto& [number, text] : changes) lines.at(static_cast<size_t>(number - 1)) = text;
    const std::string path = Path(as.empty() ? fixture : as);
    WriteFile(path, Join(lines));
    // The path is set last and lives in the caller record, so a test that runs several cases has
    // to reset the record before calling this helper. A reset afterwards would wipe the path the
    // reader needs.
    Caller().dropFilePath = path;
  }
};

// Several fields are derived rather than copied: 3600 seconds become 60 minutes, the logon time
// 09:45 becomes minute 9 * 60 + 45 = 585, and the last-call date comes out with dashes while the
// expiration date keeps its slashes. The raw texts of the port and the seconds stay beside the
// values worked out from them.
TEST_F(TextFormatTest, DoorSys) {
  UseDropFile("DOOR.SYS");
  ReadDoorSys();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 3);
  EXPECT_EQ(c.comPortText, "COM1:");
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.baudText, "14400");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.dataBits, 8);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.localDisplay, -1);
  EXPECT_EQ(c.printerOn, 0);
  EXPECT_EQ(c.pageOn, -1);
  EXPECT_EQ(c.alarmOn, -1);
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.lastCallDate, "12-20-95");
  EXPECT_EQ(c.secondsLeftText, "3600");
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.graphicsText, "GR");
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.expirationDate, "12/31/99");
  EXPECT_EQ(c.userRecordNumber, 17);
  EXPECT_EQ(c.downloadKbLimit, 9999);
  EXPECT_EQ(c.mainDir, "/bbs/main/");
  EXPECT_EQ(c.alias, "Johnny");
  EXPECT_EQ(c.errorCorrected, 1);
  EXPECT_EQ(c.keptTextF, "Y");
  EXPECT_EQ(c.callStartClock, "09:45");
  EXPECT_EQ(c.callStartMinute, 585);
  EXPECT_EQ(c.comment, "Likes cards");
  EXPECT_EQ(c.messagesLeft, 7);
}

// Port 15 is accepted while COM16 falls back to port 0, and port 0 makes the connection LOCAL
// whatever speed the file gives. The graphics line is matched without regard to case: GR and RIP
// turn colour on, NG or an empty line leaves it off. The port text is kept as written, even for a
// port that was not accepted.
TEST_F(TextFormatTest, DoorSysPortAndGraphicsLines) {
  struct Case {
    std::string line1;
    std::string line20;
    int comPort;
    std::string connectSpeed;
    int colour;
  };
  const Case cases[] = {
      {"COM0", "GR", 0, "LOCAL", -1}, {"COM0:", "rip", 0, "LOCAL", -1},
      {"COM2:", "NG", 2, "14400", 0}, {"COM16", "gr", 0, "LOCAL", -1},
      {"COM15", "", 15, "14400", 0},
  };
  for (const Case& test : cases) {
    // A fresh record for each case keeps a value left by the previous one from passing for
    // something this read has set.
    Caller() = CallerRecord{};
    UseChanged("DOOR.SYS", {{1, test.line1}, {20, test.line20}});
    ReadDoorSys();
    EXPECT_EQ(Caller().comPort, test.comPort) << test.line1;
    EXPECT_EQ(Caller().connectSpeed, test.connectSpeed) << test.line1;
    EXPECT_EQ(Caller().comPortText, test.line1);
    EXPECT_EQ(Caller().colourEnabled, test.colour) << test.line20;
  }
}

// Lines past the end of a short file leave their fields empty or zero instead of raising an error.
// The logon time is one of the lines cut off here, so the reader takes the clock's 14:07, padded
// to two digits, and stores minute 847. The download limit is within the 31 lines kept and must
// survive.
TEST_F(TextFormatTest, ShortDoorSysTakesTheLogonTimeFromTheClock) {
  std::vector<std::string> lines = Lines(Fixture("DOOR.SYS"));
  lines.resize(31);
  WriteFile(Path("DOOR.SYS"), Join(lines));
  Caller().dropFilePath = Path("DOOR.SYS");
  SetClock(14, 7);
  ReadDoorSys();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.downloadKbLimit, 9999);
  EXPECT_EQ(c.birthDate, "");
  EXPECT_EQ(c.mainDir, "");
  EXPECT_EQ(c.messagesLeft, 0);
  EXPECT_EQ(c.callStartClock, "14:07");
  EXPECT_EQ(c.callStartMinute, 14 * 60 + 7);
}

// Two lines hold a date and a time together, in opposite order. The logon is the first part of
// "09:45 12-21-95", and the last call is the date part of "12/20/95 10:15", rewritten with dashes.
// Both lines are also kept whole in fields of their own.
TEST_F(TextFormatTest, CallinfoBbs) {
  UseDropFile("CALLINFO.BBS");
  ReadCallinfoBbs();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 4);
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.connectSpeed, "9600");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.keptTextB, "09:45 12-21-95");
  EXPECT_EQ(c.callStartClock, "09:45");
  EXPECT_EQ(c.callStartMinute, 585);
  EXPECT_EQ(c.callInfoLine18, "12/20/95 10:15");
  EXPECT_EQ(c.lastCallDate, "12-20-95");
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.modemText, "MNP/V42bis");
  EXPECT_EQ(c.errorCorrected, -1);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.keptTextD, "0");
  EXPECT_EQ(c.localDisplay, -1);
}

TEST_F(TextFormatTest, CallinfoSpeedAndLocalLines) {
  struct Case {
    std::string line2;
    std::string line28;
    std::string line29;
    std::string connectSpeed;
  };
  const Case cases[] = {
      {"0", "REMOTE", "COM1", "2400"},      {"1", "REMOTE", "COM1", "300"},
      {"2", "REMOTE", "COM1", "1200"},      {"3", "REMOTE", "COM1", "9600"},
      {"4", "REMOTE", "COM1", "19200"},     {"5", "REMOTE", "COM1", "LOCAL"},
      {"38400", "REMOTE", "COM1", "38400"}, {"0", "local", "COM1", "LOCAL"},
      {"0", "REMOTE", "COM0", "LOCAL"},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    UseChanged("CALLINFO.BBS", {{2, test.line2}, {28, test.line28}, {29, test.line29}});
    ReadCallinfoBbs();
    EXPECT_EQ(Caller().connectSpeed, test.connectSpeed) << test.line2 << test.line28;
  }
}

// Zero, a negative number and an empty line all become node 1, so the rest of the door can count
// on a node of 1 or more from this reader.
TEST_F(TextFormatTest, CallinfoNodeIsAtLeastOne) {
  for (const auto& [line35, node] :
       std::vector<std::pair<std::string, int>>{{"3", 3}, {"0", 1}, {"-2", 1}, {"", 1}}) {
    Caller() = CallerRecord{};
    UseChanged("CALLINFO.BBS", {{35, line35}});
    ReadCallinfoBbs();
    EXPECT_EQ(Caller().node, node) << line35;
  }
}

// The file's logon of 35100 seconds is 09:45, yet the call's start is expected at 09:50, the time
// set on the clock. The two differ on purpose, so the test can tell which source the reader used.
TEST_F(TextFormatTest, ChainTxt) {
  UseDropFile("CHAIN.TXT");
  SetClock(9, 50);
  ReadChainTxt();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 5);
  EXPECT_EQ(c.userRecordNumber, 17);
  EXPECT_EQ(c.alias, "Johnny");
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.lastCallDate, "12/20/95");
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.baudLine, "14400");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.systemName, "Tandral Test BBS");
  EXPECT_EQ(c.callStartSeconds, 35100);
  EXPECT_EQ(c.uploadKb, 1024);
  EXPECT_EQ(c.downloads, 34);
  EXPECT_EQ(c.localDisplay, -1);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.callStartClock, "09:50");
}

TEST_F(TextFormatTest, ChainTxtSecondsLocalAndColour) {
  struct Case {
    std::string line14;
    std::string line16;
    std::string line20;
    int colour;
    int minutes;
    std::string connectSpeed;
  };
  const Case cases[] = {
      {"1", "3599", "14400", -1, 59, "14400"},
      {"0", "59", "KB", 0, 0, "LOCAL"},
      {"0", "3600", "2400 KB", 0, 60, "LOCAL"},
      {"", "-61", "9600", 0, -1, "9600"},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    UseChanged("CHAIN.TXT", {{14, test.line14}, {16, test.line16}, {20, test.line20}});
    ReadChainTxt();
    EXPECT_EQ(Caller().colourEnabled, test.colour) << test.line14;
    EXPECT_EQ(Caller().minutesLeft, test.minutes) << test.line16;
    EXPECT_EQ(Caller().connectSpeed, test.connectSpeed) << test.line20;
    EXPECT_EQ(Caller().baudLine, test.line20);
  }
}

// The full name is put together from separate first and last name lines, and the speed is the part
// of "38400 BAUD,N,8,1" before the blank. That one value serves as both connect speed and port
// speed. The test sets no clock, so the start of the call is the 10:00 at which the fixture's
// clock stands, minute 600.
TEST_F(TextFormatTest, DorinfoDef) {
  UseDropFile("DORINFO1.DEF");
  ReadDorinfoDef();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 6);
  EXPECT_EQ(c.systemName, "Tandral Test BBS");
  EXPECT_EQ(c.dorinfoSysopFirst, "JOE");
  EXPECT_EQ(c.dorinfoSysopLast, "SYSOP");
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.baudLine, "38400 BAUD,N,8,1");
  EXPECT_EQ(c.connectSpeed, "38400");
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.fullName, "JOHN SMITH");
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.lastName, "SMITH");
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.keptTextE, "-1");
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.lastCallDate, "01-01-80");
  EXPECT_EQ(c.callStartClock, "10:00");
  EXPECT_EQ(c.callStartMinute, 600);
  EXPECT_EQ(c.localDisplay, -1);
}

// The node is the digit before the extension, read without regard to the name's case. A letter or
// a zero in that place gives node 1. The content is the same fixture each time, so only the name
// can make the difference.
TEST_F(TextFormatTest, DorinfoNodeComesFromTheFileName) {
  const std::pair<std::string, int> cases[] = {
      {"DORINFO1.DEF", 1}, {"DORINFOA.DEF", 1}, {"DORINFO3.DEF", 3},
      {"dorinfo7.def", 7}, {"DORINFO0.DEF", 1},
  };
  for (const auto& [name, node] : cases) {
    Caller() = CallerRecord{};
    UseDropFile("DORINFO1.DEF", name);
    ReadDorinfoDef();
    EXPECT_EQ(Caller().node, node) << name;
  }
}

TEST_F(TextFormatTest, DorinfoSpeedLineAndGraphics) {
  struct Case {
    std::string line4;
    std::string line5;
    std::string line10;
    std::string connectSpeed;
    int colour;
  };
  // The speed ends at the first blank, so a line with no blank yields an empty speed, which must
  // not be mistaken for LOCAL. COM0 does give LOCAL, even beside a valid speed line. Graphics
  // values 1 and 2 both turn colour on.
  const Case cases[] = {
      {"COM1", "38400", "1", "", -1},  // no blank after the speed: not local either
      {"COM0", "38400 BAUD,N,8,1", "0", "LOCAL", 0},
      {"COM2", "2400 BAUD", "2", "2400", -1},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    UseChanged("DORINFO1.DEF", {{4, test.line4}, {5, test.line5}, {10, test.line10}});
    ReadDorinfoDef();
    EXPECT_EQ(Caller().connectSpeed, test.connectSpeed) << test.line5;
    EXPECT_EQ(Caller().portSpeed, test.connectSpeed);
    EXPECT_EQ(Caller().colourEnabled, test.colour) << test.line10;
  }
}

TEST_F(TextFormatTest, SfdoorsDat) {
  UseDropFile("SFDOORS.DAT");
  ReadSfdoorsDat();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 7);
  EXPECT_EQ(c.userRecordNumber, 17);
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.firstName, "John");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.sfDoorsLine8, 3600);
  EXPECT_EQ(c.ansiEnabled, -1);
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.minutesAllowed, 90);
  EXPECT_EQ(c.callStartSeconds, 35100);
  EXPECT_EQ(c.callStartClock, "9:45");
  EXPECT_EQ(c.callStartMinute, 600);  // the clock's, not line 15's
  EXPECT_EQ(c.sfDoorsLine16, 600);
  EXPECT_EQ(c.errorCorrected, 1);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.downloadKb, 2048);
  EXPECT_EQ(c.city, "Springfield, IL");
  EXPECT_EQ(c.keptTextE, "");
  EXPECT_EQ(c.lastCallDate, "12-21-95");
  EXPECT_EQ(c.timesOn, 1);
  EXPECT_EQ(c.localDisplay, -1);
}

TEST_F(TextFormatTest, SfdoorsLogonSecondsAndLocalSpeed) {
  struct Case {
    std::string line5;
    std::string line15;
    std::string connectSpeed;
    std::string clock;
  };
  // Hours and minutes are whole divisions written without padding: 3661 seconds is 1 hour with 61
  // seconds over, so "1:1", and 36000 gives "10:0". The leftover seconds are dropped, which is why
  // 86399 stays at 23:59. A speed of 0 counts as local just like the word LOCAL.
  const Case cases[] = {
      {"14400", "3661", "14400", "1:1"},
      {"0", "0", "LOCAL", "0:0"},
      {"LOCAL", "86399", "LOCAL", "23:59"},
      {"2400", "36000", "2400", "10:0"},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    UseChanged("SFDOORS.DAT", {{5, test.line5}, {15, test.line15}});
    ReadSfdoorsDat();
    EXPECT_EQ(Caller().connectSpeed, test.connectSpeed) << test.line5;
    EXPECT_EQ(Caller().callStartClock, test.clock) << test.line15;
  }
}

// This format is read on top of DOOR.SYS, which supplies what USERINFO.DAT doesn't give, such as
// the security level, port and node. The order matters: the second reader must leave those fields
// alone while replacing the shared ones, and the file kind ends as 8 rather than DOOR.SYS's 3.
TEST_F(TextFormatTest, UserinfoDatOverwritesWhatDoorSysGave) {
  Copy("DOOR.SYS");
  UseDropFile("USERINFO.DAT");
  // Both readers take their path from the same field, so the USERINFO.DAT path is saved here and
  // put back once DOOR.SYS has been read.
  const std::string userInfo = Caller().dropFilePath;
  Caller().dropFilePath = Path("DOOR.SYS");
  ReadDoorSys();
  Caller().dropFilePath = userInfo;
  ReadUserinfoDat();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 8);
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.keptTextC, "8N1");
  EXPECT_EQ(c.ansiText, "Y");
  EXPECT_EQ(c.errorCorrected, 1);
  EXPECT_EQ(c.callStartClock, "09:45");
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.userInfoLine11, 100);
  EXPECT_EQ(c.userInfoLine13, 24);
  EXPECT_EQ(c.alias, "Johnny");
  EXPECT_EQ(c.userInfoLine16, "COM1");
  EXPECT_EQ(c.userInfoLine18, 34);
  EXPECT_EQ(c.lastScanDate, "12/15/95");
  // Kept from DOOR.SYS.
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.node, 1);
}

// The configuration names USERINFO.DAT, which is present, but the visit reads DOOR.SYS first and
// stops there. The log therefore shows code 30, the DOOR.SYS reader's, not the 75 that
// ReadUserinfoDat reports for its own file. The kind is 3 because that reader sets it before it
// fails to find the file.
TEST_F(TextFormatTest, UserinfoVisitWithoutDoorSysEndsWithTheDoorSysCode) {
  Copy("USERINFO.DAT");
  WriteFile(Path("door.cfg"), Join({Path("USERINFO.DAT"), "Tandral Test BBS", "Joe", "Sysop"}));
  EXPECT_EQ(RunDoorProgram([] { DoorStartup({"door.cfg"}); }), 0);
  EXPECT_THAT(ErrorLog(), HasSubstr("ERROR #  53  in Line 30  ON"));
  EXPECT_EQ(Caller().dropFileKind, 3);
}

// The port and node are set beforehand because this reader must leave them as they were. The logon
// at 09:45 is 15 minutes before the fixture's clock of 10:00, which is where the time deducted
// from the minutes left comes from.
TEST_F(TextFormatTest, GtuserBbs) {
  UseDropFile("GTUSER.BBS");
  Caller().comPort = 2;  // from the configuration
  Caller().node = 3;
  ReadGtuserBbs();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 9);
  EXPECT_EQ(c.securityLevel, 27);
  EXPECT_EQ(c.firstName, "John");
  EXPECT_EQ(c.lastName, "Smith");
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.lastCallDate, "12-20-95");
  EXPECT_EQ(c.callStartClock, "09:45");
  EXPECT_EQ(c.callStartMinute, 585);
  // 60 minutes lowered to the 45 of the second limit, less the 15 since the logon.
  EXPECT_EQ(c.minutesLeft, 30);
  EXPECT_EQ(c.comPort, 2);
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.localDisplay, -1);
}

TEST_F(TextFormatTest, GtuserSecurityLetters) {
  // The level counts backwards through three runs: z to a gives 1 to 26, Z to A gives 27 to 52,
  // and 9 to 0 gives 53 to 62. For example, A is 27 + ('Z' - 'A') = 52. The rows test the ends of
  // each run, and characters outside them, on either side in the character table, give 63.
  const std::pair<char, int> cases[] = {{'z', 1},  {'y', 2},  {'a', 26}, {'Z', 27}, {'A', 52},
                                        {'9', 53}, {'0', 62}, {'#', 63}, {'~', 63}};
  for (const auto& [first, level] : cases) {
    Caller() = CallerRecord{};
    WriteFile(Path("GTUSER.BBS"),
              std::string(1, first) + " John Smith 1 38400,14400 ANSI 12-20-95 60 45 09:45\r\n");
    Caller().dropFilePath = Path("GTUSER.BBS");
    ReadGtuserBbs();
    EXPECT_EQ(Caller().securityLevel, level) << first;
  }
}

TEST_F(TextFormatTest, GtuserLines) {
  struct Case {
    std::string line;
    int hour, minute;
    int minutesLeft;
    std::string fullName;
    std::string connectSpeed;
  };
  // The minutes left are the lower of the two limits less the time since logon. From 23:50 to
  // 00:10 is 20 minutes, not a negative span, so 60 and 90 give 40 in either order. Semicolons
  // inside a name stand for blanks. With the limits and logon missing, all count as zero, so at
  // 10:00 the result is 0 - 600 = -600; it isn't raised to zero.
  const Case cases[] = {
      // A logon before midnight read after it.
      {"Z John Smith 1 38400,14400 ANSI 12-20-95 60 90 23:50", 0, 10, 40, "John Smith", "14400"},
      {"Z John Smith 1 38400,14400 ANSI 12-20-95 90 60 23:50", 0, 10, 40, "John Smith", "14400"},
      {"Z Jan van;der;Berg 1 LOCAL ANSI 12-20-95 60 60 09:45", 9, 45, 60, "Jan van der Berg",
       "LOCAL"},
      {"Z Ann Lee 1 2400 NONE 12-20-95 30 30 09:45", 9, 55, 20, "Ann Lee", "2400"},
      // Fewer blanks than words: the missing words come out empty or as other parts.
      {"Z John", 10, 0, -600, " Z", "Z"},
      {"Z", 10, 0, -600, " ", ""},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    WriteFile(Path("GTUSER.BBS"), test.line + "\r\n");
    Caller().dropFilePath = Path("GTUSER.BBS");
    // The clock has to be set before the read, since the reader takes the elapsed time off while
    // it reads.
    SetClock(test.hour, test.minute);
    ReadGtuserBbs();
    EXPECT_EQ(Caller().minutesLeft, test.minutesLeft) << test.line;
    EXPECT_EQ(Caller().fullName, test.fullName) << test.line;
    EXPECT_EQ(Caller().connectSpeed, test.connectSpeed) << test.line;
  }
}

TEST_F(TextFormatTest, EmptyGtuserGoesToTheErrorReporter) {
  // A file with no text at all is refused as unreadable, number 62. In the last case the second
  // line has text, so the file passes that check, and the blank first line then fails with number
  // 5; the reader doesn't move on to the next line. Both ends carry this reader's location, 45.
  for (const auto& [content, number] :
       std::vector<std::pair<std::string, int>>{{"", 62}, {"\r\n", 62}, {"   \r\nZ x\r\n", 5}}) {
    Caller() = CallerRecord{};
    WriteFile(Path("GTUSER.BBS"), content);
    Caller().dropFilePath = Path("GTUSER.BBS");
    const std::optional<DoorError> error = ErrorOf([] { ReadGtuserBbs(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, number);
    EXPECT_EQ(error->location, 45);
  }
}

// A number too large for its field is an overflow that names the file, whichever reader
// meets it.
TEST_F(TextFormatTest, ANumberItsFieldCannotTakeNamesTheFile) {
  struct Case {
    const char* fixture;
    std::vector<std::pair<int, std::string>> changes;
    void (*read)();
  };
  // The two GTUSER.BBS rows put 99999 in each limit in turn, beside a small one. Taking the lower
  // limit would hide the large number, so these rows show that each limit must fit its field by
  // itself.
  const Case cases[] = {
      {"DOOR.SYS", {{15, "99999999999"}}, ReadDoorSys},
      {"GTUSER.BBS",
       {{1, "Z John Smith 1 38400,14400 ANSI 12-20-95 99999 45 09:45"}},
       ReadGtuserBbs},
      {"GTUSER.BBS",
       {{1, "Z John Smith 1 38400,14400 ANSI 12-20-95 60 99999 09:45"}},
       ReadGtuserBbs},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.changes.front().second);
    Caller() = CallerRecord{};
    UseChanged(k.fixture, k.changes);
    const std::optional<DoorError> error = ErrorOf(k.read);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, errnum::kOverflow);
    // The detail must name the file as well as carry the overflow number, so that whoever runs the
    // board can tell which file holds the bad value.
    EXPECT_THAT(error->detail, HasSubstr("cannot read " + Path(k.fixture) + ": "));
  }
}

// The sysop's name is filled in first to show that the file's name replaces the configured one.
// ANSI and colour are separate flags here: the same file sets the first and leaves the second at
// 0.
TEST_F(TextFormatTest, TribbsSys) {
  UseDropFile("TRIBBS.SYS");
  Caller().sysopName = "Config Sysop";
  ReadTribbsSys();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 10);
  EXPECT_EQ(c.userRecordNumber, 17);
  EXPECT_EQ(c.fullName, "John Smith");
  EXPECT_EQ(c.firstName, "John");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.expertMode, "N");
  EXPECT_EQ(c.ansiEnabled, -1);
  EXPECT_EQ(c.colourEnabled, 0);  // the format never turns colour on
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.tribbsLine15, "N");
  EXPECT_EQ(c.errorCorrected, -1);
  EXPECT_EQ(c.systemName, "Tandral Test BBS");
  EXPECT_EQ(c.sysopName, "Joe Sysop");
  EXPECT_EQ(c.lastCallDate, "01-01-80");
  EXPECT_EQ(c.callStartClock, "10:00");
  EXPECT_EQ(c.timesOn, 1);
}

// The caller's name keeps its trailing blank, while the expert and ANSI flags and the sysop's name
// lose theirs. Trimming every line alike would change the name the door knows the caller by. A 0
// in either speed line reads as LOCAL.
TEST_F(TextFormatTest, TribbsLinesAreUntrimmedUnlessSaidOtherwise) {
  UseChanged(
      "TRIBBS.SYS",
      {{2, "John Smith "}, {5, " Y "}, {6, " Y"}, {13, "0"}, {14, "0"}, {18, " Joe Sysop "}});
  ReadTribbsSys();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.fullName, "John Smith ");
  EXPECT_EQ(c.expertMode, "Y");
  EXPECT_EQ(c.ansiEnabled, -1);
  EXPECT_EQ(c.connectSpeed, "LOCAL");
  EXPECT_EQ(c.portSpeed, "LOCAL");
  EXPECT_EQ(c.sysopName, "Joe Sysop");
}

// Only a trailing end-of-file mark ends the file; a Ctrl-Z inside a line is one of its
// characters.
TEST_F(TextFormatTest, TextFilesEndAtATrailingCtrlZAndAcceptLoneLineFeeds) {
  // The last two marks, one on a line of its own and one with no line end, add no lines, which
  // leaves seven, from 17 to 99. The mark after 100 stays in its line, and the number is still
  // read as 100. LF and CR LF ends are mixed to show that each line is split by the end it has.
  WriteFile(Path("TRIBBS.SYS"),
            "17\nJohn\x1aSmith\r\nSECRET\n100\x1a\r\nN\r\nY\r\n99\r\n\x1a\r\n\x1a");
  Caller().dropFilePath = Path("TRIBBS.SYS");
  ReadTribbsSys();
  EXPECT_EQ(Caller().fullName, "John\x1aSmith");
  EXPECT_EQ(Caller().securityLevel, 100);
  EXPECT_EQ(Caller().expertMode, "N");
  EXPECT_EQ(Caller().minutesLeft, 99);
  EXPECT_EQ(Caller().dropText.lines.size(), 7u);
}

TEST_F(TextFormatTest, MissingDropFilesAreReportedWithTheirReadersCode) {
  struct Case {
    const char* name;
    void (*reader)();
    int code;
  };
  // Each reader reports a missing file under its own code, which is how the log tells them apart
  // when the error number, 53, is the same. ReadUserinfoDat is called directly here, so its own 75
  // appears.
  const Case cases[] = {
      {"PCBOARD.SYS", ReadPcboardSys, 50},   {"DOOR.SYS", ReadDoorSys, 30},
      {"CALLINFO.BBS", ReadCallinfoBbs, 20}, {"CHAIN.TXT", ReadChainTxt, 130},
      {"DORINFO1.DEF", ReadDorinfoDef, 40},  {"SFDOORS.DAT", ReadSfdoorsDat, 120},
      {"USERINFO.DAT", ReadUserinfoDat, 75}, {"GTUSER.BBS", ReadGtuserBbs, 45},
      {"TRIBBS.SYS", ReadTribbsSys, 73},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    // The log is deleted before each case so that an entry from an earlier reader can't satisfy
    // the check. On the first pass there may be no log yet, so the result of the removal is
    // ignored.
    std::remove(Path("HINJO.ERR").c_str());
    Caller().dropFilePath = Path(test.name);
    // A missing drop file still ends the program with exit code 0, so the failure shows in the log
    // and not in the exit code.
    EXPECT_EQ(EndCode(test.reader), 0) << test.name;
    EXPECT_THAT(ErrorLog(), HasSubstr("ERROR #  53  in Line " + std::to_string(test.code) + "  ON"))
        << test.name;
  }
}

}  // namespace
