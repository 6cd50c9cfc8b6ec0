// The PCBoard readers on the fixture files and on records changed byte by byte.

#include <gmock/gmock.h>

#include <filesystem>

#include "door/dropfiles/check_drop_file.h"
#include "door/dropfiles/drop_conversions.h"
#include "door/dropfiles/pcboard_formats.h"
#include "door/dropfiles/pcboard_layout.h"
#include "drop_fixture.h"

namespace {

using ::testing::HasSubstr;

// Lays out the files a PCBoard system leaves for a door, runs ReadPcboardSys or ReadUsersSys on
// them, and checks the caller record that results. A visit helper writes the main file, changed by
// a patch if one is given, copies the side files next to it and points Caller().dropFilePath at
// it; the reader has to be called after that. The record is shared program state, so a test that
// runs several visits clears it between them. Failures are seen in two ways: ErrorOf catches the
// DoorError itself, while EndCode gives the code the door ended with, after which the screen and
// the error log can be read.
class PcboardTest : public DropTest {
 protected:
  // PCBOARD.SYS (changed by `patch` first), PCBOARD.DAT and the user file, as a board leaves
  // them for the door.
  void PcboardVisit(const std::function<void(std::string&)>& patch = {}) {
    std::string sys = Fixture("PCBOARD.SYS");
    // An empty std::function tests as false, so a visit without a patch uses the fixture as it is.
    if (patch) patch(sys);
    WriteFile(Path("PCBOARD.SYS"), sys);
    Copy("PCBOARD.DAT");
    Copy("USERS");
    Caller().dropFilePath = Path("PCBOARD.SYS");
  }
  void UsersSysVisit(const std::function<void(std::string&)>& patch = {}) {
    std::string users = Fixture("USERS.SYS");
    if (patch) patch(users);
    WriteFile(Path("USERS.SYS"), users);
    // ReadUsersSys needs these files as well: the connect speed and the minutes left, for example,
    // come from PCBOARD.SYS, and the last call date from the user record.
    Copy("PCBOARD.SYS");
    Copy("PCBOARD.DAT");
    Copy("USERS");
    Caller().dropFilePath = Path("USERS.SYS");
  }
  // Replaces one line of the PCBOARD.DAT already in the test's directory. The number counts from 1
  // and must not exceed the lines there. It has to follow the visit helper, which copies the
  // fixture over the file again.
  void SetPcboardDatLine(int number, const std::string& text) {
    std::vector<std::string> lines = Lines(ReadFile(Path("PCBOARD.DAT")));
    lines[number - 1] = text;
    WriteFile(Path("PCBOARD.DAT"), Join(lines));
  }
};

TEST_F(PcboardTest, PcboardSysFillsTheRecordFromAllThreeFiles) {
  PcboardVisit();
  ReadPcboardSys();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 1);
  EXPECT_EQ(c.localDisplay, -1);
  EXPECT_EQ(c.printerOn, 0);
  EXPECT_EQ(c.pageOn, -1);
  EXPECT_EQ(c.alarmOn, 0);
  EXPECT_EQ(c.exitRequest, "");
  EXPECT_EQ(c.errorCorrected, 1);
  EXPECT_EQ(c.graphicsText, "Y");
  EXPECT_EQ(c.colourEnabled, -1);
  EXPECT_EQ(c.nodeChatFlag, "N");
  EXPECT_EQ(c.portSpeed, "38400");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.userRecordNumber, 2);
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.password, "SECRET");
  // 585 minutes after midnight is 9 * 60 + 45, the 09:45 checked below. With the test's clock at
  // 10:00, minute 600, that leaves 15 minutes online.
  EXPECT_EQ(c.callStartMinute, 585);
  EXPECT_EQ(c.minutesOnline, 15);
  EXPECT_EQ(c.callStartClock, "09:45");
  EXPECT_EQ(c.minutesAllowed, 90);
  EXPECT_EQ(c.downloadBytesAllowed, 300 * 1024);
  // One NUL character, not an empty string; written as a literal it would compare as empty.
  EXPECT_EQ(c.conference, std::string(1, '\0'));
  EXPECT_EQ(c.languageExt, "    ");
  EXPECT_EQ(c.fullName, "JOHN SMITH");
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.node, 1);
  EXPECT_EQ(c.comPort, 1);
  EXPECT_EQ(c.pcbDatPath, Path("PCBOARD.DAT"));
  EXPECT_EQ(c.usersFilePath, "USERS");
  // Record 2 of the user file.
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_EQ(c.dataPhone, "217-555-0199");
  EXPECT_EQ(c.homePhone, "217-555-0101");
  EXPECT_EQ(c.lastCallDate, "12-20-95");
  EXPECT_EQ(c.expertMode, "N");
  EXPECT_EQ(c.protocol, "Z");
  EXPECT_EQ(c.lastScanDate, "951215");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.uploads, 12);
  EXPECT_EQ(c.downloads, 34);
  // Blanks that fill the field are kept here, 11 characters and 19 blanks making 30. The USERS.SYS
  // reader gives the same comment without them.
  EXPECT_EQ(c.comment, "Likes cards" + std::string(19, ' '));
  EXPECT_EQ(c.priorMinutesToday, 20);
  EXPECT_EQ(c.expirationDate, "950321");
  EXPECT_EQ(c.pcboardSysImage, Fixture("PCBOARD.SYS"));
  // User records are 400 bytes long and count from 1, so record 2 starts at (2 - 1) * 400 = 400.
  EXPECT_EQ(c.userRecordImage, Fixture("USERS").substr(400, 400));
}

TEST_F(PcboardTest, PcboardSysBytes) {
  struct Case {
    Field field;
    std::string bytes;
    std::function<void(const CallerRecord&)> check;
  };
  // The node byte is read without a sign, so 0xC8 is 200. The download limit is a signed 16-bit
  // number with its low byte first: 00 80 is 0x8000, or -32768, and it is then multiplied by 1024.
  // Those bytes are given with a length because they begin with a NUL, which would end a plain
  // literal.
  const Case cases[] = {
      {pcbsys::kConnectSpeed, "LOCAL",
       [](const CallerRecord& c) {
         EXPECT_EQ(c.connectSpeed, "LOCAL");
         EXPECT_EQ(c.comPort, 1);
       }},
      {pcbsys::kConnectSpeed, "local",
       [](const CallerRecord& c) { EXPECT_EQ(c.connectSpeed, "LOCAL"); }},
      {pcbsys::kGraphics, "\x07",
       [](const CallerRecord& c) {
         EXPECT_EQ(c.graphicsText, "N");
         EXPECT_EQ(c.colourEnabled, 0);
       }},
      {pcbsys::kDisplay, " 0", [](const CallerRecord& c) { EXPECT_EQ(c.localDisplay, 0); }},
      {pcbsys::kErrorCorrected, " 0",
       [](const CallerRecord& c) { EXPECT_EQ(c.errorCorrected, 0); }},
      {pcbsys::kExitRequest, "N", [](const CallerRecord& c) { EXPECT_EQ(c.exitRequest, "N"); }},
      {pcbsys::kComPort, "X", [](const CallerRecord& c) { EXPECT_EQ(c.comPort, 0); }},
      {pcbsys::kNode, "\xC8", [](const CallerRecord& c) { EXPECT_EQ(c.node, 200); }},
      {pcbsys::kDownloadKb, std::string("\x00\x80", 2),
       [](const CallerRecord& c) { EXPECT_EQ(c.downloadBytesAllowed, -32768 * 1024); }},
  };
  for (const Case& test : cases) {
    // The record outlives a visit, so a value from the case before could otherwise satisfy this
    // check.
    Caller() = CallerRecord{};
    // As many bytes are taken out as are put in, so the later fields keep their offsets and the
    // file its length.
    PcboardVisit(
        [&](std::string& sys) { sys.replace(test.field.offset, test.bytes.size(), test.bytes); });
    ReadPcboardSys();
    test.check(Caller());
  }
}

TEST_F(PcboardTest, NoConnectSpeedEndsSilently) {
  // Five blanks over the connect speed leave none to read.
  PcboardVisit([](std::string& sys) { sys.replace(pcbsys::kConnectSpeed.offset, 5, "     "); });
  EXPECT_EQ(EndCode([] { ReadPcboardSys(); }), 0);
  // Row 19 is where CheckDropFile shows its message, so a blank row and no error log mean the door
  // ended without a word.
  EXPECT_EQ(LocalRow(19), std::string(80, ' '));
  EXPECT_FALSE(std::filesystem::exists(Path("HINJO.ERR")));
}

TEST_F(PcboardTest, MissingPcboardSysIsReportedWithItsCode) {
  // Only the path is set and no file is written, so the open is what fails.
  Caller().dropFilePath = Path("PCBOARD.SYS");
  EXPECT_EQ(EndCode([] { ReadPcboardSys(); }), 0);
  EXPECT_THAT(ErrorLog(), HasSubstr("Hinjo: ERROR #  53  in Line 50  ON 12-21-1995 AT 10:00:"));
}

TEST_F(PcboardTest, CheckDropFileShowsItsMessageBeforeTheReport) {
  // The error reporter clears the screen afterwards, so the message is looked for in what the
  // console was sent.
  Caller().dropFilePath = Path("DOOR.SYS");
  // The 30 passed here is the number that has to turn up as the line in the error log.
  EXPECT_EQ(EndCode([] { CheckDropFile(Caller().dropFilePath, 30); }), 0);
  const std::string message = "Error reading System File!!";
  const std::string& sent = fake.machine.Console().emitted;
  const size_t at = sent.find(message);
  // This has to stop the test, since the position is used below to cut the text.
  ASSERT_NE(at, std::string::npos);
  // Replaying what was sent up to the end of the message gives the screen as it stood at that
  // moment. Row 1 being blank shows that the screen was cleared first, and the bell has to come
  // before the text.
  ScreenCopy before;
  before.Feed(sent.substr(0, at + message.size()));
  EXPECT_EQ(before.Text(19, 20, 27), message);
  EXPECT_EQ(before.At(19, 20).attr, 0x0C);  // light red on black
  EXPECT_EQ(before.Text(1, 1, 80), std::string(80, ' '));
  EXPECT_NE(sent.substr(0, at).find('\a'), std::string::npos);
  EXPECT_THAT(ErrorLog(), HasSubstr("ERROR #  53  in Line 30  ON"));
  Copy("DOOR.SYS", "door.sys");
  // The same path passes once a file with that name in lower case exists; nullopt means that the
  // door did not end.
  EXPECT_EQ(EndCode([this] { CheckDropFile(Path("DOOR.SYS"), 30); }), std::nullopt);
}

TEST_F(PcboardTest, FilesAreFoundInAnyCase) {
  Copy("PCBOARD.SYS", "pcboard.sys");
  Copy("PCBOARD.DAT", "Pcboard.Dat");
  Copy("USERS", "users");
  Caller().dropFilePath = Path("PCBOARD.SYS");
  ReadPcboardSys();
  EXPECT_EQ(Caller().fullName, "JOHN SMITH");
  EXPECT_EQ(Caller().city, "SPRINGFIELD, IL");
  // The path keeps the spelling it was given, not that of the file found on disk.
  EXPECT_EQ(Caller().dropFilePath, Path("PCBOARD.SYS"));
}

TEST_F(PcboardTest, PcbdatInTheEnvironmentIsUsed) {
  PcboardVisit();
  std::filesystem::create_directories(Path("config/main"));
  std::vector<std::string> lines = Lines(Fixture("PCBOARD.DAT"));
  lines[28] = Path("config/main/USERS");
  WriteFile(Path("config/pcboard.dat"), Join(lines));
  std::filesystem::rename(Path("USERS"), Path("config/main/USERS"));
  // With the copy beside the drop file gone and the user file moved, the read can succeed only
  // through PCBDAT.
  std::filesystem::remove(Path("PCBOARD.DAT"));
  fake.machine.SetEnvironment("PCBDAT", Path("config/pcboard.dat"));
  ReadPcboardSys();
  EXPECT_EQ(Caller().pcbDatPath, Path("config/pcboard.dat"));
  EXPECT_EQ(Caller().usersFilePath, Path("config/main/USERS"));
  // The security level comes from the user record, so this shows that the moved file was read and
  // not just named.
  EXPECT_EQ(Caller().securityLevel, 100);
}

TEST_F(PcboardTest, Line78AsksForAnExitOnlyWhenTheBoardDidNot) {
  struct Case {
    std::string line78;
    std::string byte8;
    std::string exitRequest;
  };
  const Case cases[] = {
      {"-1", " ", "X"}, {"-1", "N", "N"}, {"0", " ", ""}, {" -1 ", " ", "X"}, {"", " ", ""},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    PcboardVisit(
        [&](std::string& sys) { sys.replace(pcbsys::kExitRequest.offset, 1, test.byte8); });
    // Done after the visit, which would otherwise put the fixture's line back.
    SetPcboardDatLine(78, test.line78);
    ReadPcboardSys();
    EXPECT_EQ(Caller().exitRequest, test.exitRequest) << test.line78 << "/" << test.byte8;
  }
}

TEST_F(PcboardTest, BrokenSideFilesGoToTheErrorReporter) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    int number;
  };
  const Case cases[] = {
      {"PCBOARD.DAT of 118 lines",
       [&] {
         std::vector<std::string> lines = Lines(Fixture("PCBOARD.DAT"));
         lines.resize(118);
         WriteFile(Path("PCBOARD.DAT"), Join(lines));
       },
       62},
      {"no PCBOARD.DAT", [&] { std::filesystem::remove(Path("PCBOARD.DAT")); }, 53},
      {"no user file", [&] { std::filesystem::remove(Path("USERS")); }, 53},
      {"user record past the end",
       [&] {
         SetPcboardDatLine(29, "short");
         WriteFile(Path("short"), std::string(500, ' '));
       },
       62},
      {"short PCBOARD.SYS",
       [&] { WriteFile(Path("PCBOARD.SYS"), Fixture("PCBOARD.SYS").substr(0, 127)); }, 62},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    // Writes the files anew, which undoes the damage of the case before.
    PcboardVisit();
    test.damage();
    const std::optional<DoorError> error = ErrorOf([] { ReadPcboardSys(); });
    ASSERT_TRUE(error) << test.what;
    EXPECT_EQ(error->number, test.number) << test.what;
    // The location is the same for all the files, so it does not tell which one was at fault; the
    // number only tells how it failed.
    EXPECT_EQ(error->location, 50) << test.what;
  }
}

TEST_F(PcboardTest, UserRecordNumberZeroIsABadRecord) {
  // Records count from 1, so 0 would lead to an offset of -400. It is refused with 63, a different
  // number from the 62 of a record past the end.
  PcboardVisit([](std::string& sys) { PutInt16(sys, pcbsys::kUserRecord, 0); });
  const std::optional<DoorError> error = ErrorOf([] { ReadPcboardSys(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, 63);
}

TEST_F(PcboardTest, UsersSys1500LayoutWithAlias) {
  UsersSysVisit();
  ReadUsersSys();
  const CallerRecord& c = Caller();
  EXPECT_EQ(c.dropFileKind, 2);
  EXPECT_EQ(c.usersSysVersion, 1500);
  EXPECT_EQ(c.usersSysImage.size(), 285u);
  EXPECT_EQ(c.alias, "Johnny");
  EXPECT_EQ(c.fullName, "JOHN SMITH");
  EXPECT_EQ(c.city, "SPRINGFIELD, IL");
  EXPECT_EQ(c.password, "SECRET");
  EXPECT_EQ(c.dataPhone, "217-555-0199");
  EXPECT_EQ(c.homePhone, "217-555-0101");
  EXPECT_EQ(c.expertMode, "N");
  EXPECT_EQ(c.protocol, "Z");
  EXPECT_EQ(c.securityLevel, 100);
  EXPECT_EQ(c.timesOn, 42);
  EXPECT_EQ(c.pageLength, 24);
  EXPECT_EQ(c.uploads, 12);
  EXPECT_EQ(c.downloads, 34);
  EXPECT_EQ(c.dailyDownloadBytes, 153600);
  // Here the blanks that fill the field are cut off, unlike in a visit through PCBOARD.SYS.
  EXPECT_EQ(c.comment, "Likes cards");
  EXPECT_EQ(c.priorMinutesToday, 20);
  EXPECT_EQ(c.keptNumberA, 7);
  EXPECT_EQ(c.usersSysLong228, 100000);
  EXPECT_EQ(c.usersSysLong232, 200000);
  EXPECT_EQ(c.usersSysByte236, 3);
  EXPECT_EQ(c.usersSysNumber250, 9);
  EXPECT_EQ(c.messagesLeft, 7);
  // From PCBOARD.SYS and the user record.
  EXPECT_EQ(c.firstName, "JOHN");
  EXPECT_EQ(c.connectSpeed, "14400");
  EXPECT_EQ(c.minutesLeft, 60);
  EXPECT_EQ(c.userRecordNumber, 2);
  EXPECT_EQ(c.lastCallDate, "12-20-95");
  EXPECT_EQ(c.lastScanDate, "951215");
  EXPECT_EQ(c.expirationDate, "950321");
  // Not taken on a USERS.SYS visit.
  EXPECT_EQ(c.minutesOnline, 0);
  EXPECT_EQ(c.languageExt, "");
}

TEST_F(PcboardTest, UsersSysLayoutsByVersion) {
  struct Case {
    int version;
    std::string aliasFlag;
    size_t length;
    std::string alias;
  };
  // Version 1450 has the short record of 258 bytes and gives no alias even with the flag set. From
  // 1500 on the record is 285 bytes long and the flag decides; 1600 is read like 1500.
  const Case cases[] = {
      {1450, "1", 258, ""},
      {1500, "1", 285, "Johnny"},
      {1500, "0", 285, ""},
      {1600, "1", 285, "Johnny"},
  };
  for (const Case& test : cases) {
    Caller() = CallerRecord{};
    UsersSysVisit([&](std::string& users) {
      PutInt16(users, userssys::kVersion, test.version);
      users.replace(userssys::kAliasFlag.offset, 1, test.aliasFlag);
      // Cut after the fields are changed, so the file is exactly as long as its version asks for.
      users.resize(test.length);
    });
    ReadUsersSys();
    EXPECT_EQ(Caller().usersSysImage.size(), test.length) << test.version;
    EXPECT_EQ(Caller().alias, test.alias) << test.version << test.aliasFlag;
    EXPECT_EQ(Caller().messagesLeft, 7);
  }
}

TEST_F(PcboardTest, UsersSysWithoutAWholePcboardSysEnds) {
  // Stands for the length of PCBOARD.SYS: -1 is no file at all, 0 an empty one and 127 one that is
  // cut short.
  for (const int length : {-1, 0, 127}) {
    Caller() = CallerRecord{};
    UsersSysVisit();
    std::filesystem::remove(Path("PCBOARD.SYS"));
    if (length >= 0) WriteFile(Path("PCBOARD.SYS"), Fixture("PCBOARD.SYS").substr(0, length));
    EXPECT_EQ(EndCode([] { ReadUsersSys(); }), 0);
    EXPECT_THAT(fake.machine.Console().emitted, HasSubstr("Error reading PCBOARD.SYS"));
    // Never created by the door.
    EXPECT_EQ(std::filesystem::exists(Path("PCBOARD.SYS")), length >= 0);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("HINJO.ERR")));
}

TEST_F(PcboardTest, BrokenUsersSys) {
  // One byte less than the 258 of the short layout, so no version can be read from it.
  UsersSysVisit([](std::string& users) { users.resize(257); });
  std::optional<DoorError> error = ErrorOf([] { ReadUsersSys(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, 62);
  // Version 1500 needs the longer record.
  Caller() = CallerRecord{};
  // One byte less than the 285 that version 1500 needs, though more than enough for the short
  // layout.
  UsersSysVisit([](std::string& users) { users.resize(284); });
  error = ErrorOf([] { ReadUsersSys(); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->number, 62);
  // A missing USERS.SYS is a missing drop file.
  Caller() = CallerRecord{};
  Caller().dropFilePath = Path("USERS.SYS");
  // The visit above left a USERS.SYS here, which has to go before its absence can be tested.
  std::filesystem::remove(Path("USERS.SYS"));
  EXPECT_EQ(EndCode([] { ReadUsersSys(); }), 0);
  EXPECT_THAT(ErrorLog(), HasSubstr("ERROR #  53  in Line 0  ON"));
  EXPECT_FALSE(std::filesystem::exists(Path("USERS.SYS")));
}

}  // namespace
